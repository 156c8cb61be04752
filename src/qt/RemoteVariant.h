#pragma once

#include <QVariant>
#include <optional>

#include "app/RemoteControl.h"

namespace vocatra {

// A property's value as the bus carries it, and back. A bus value of a type no property takes
// (or a whole number beyond 32 bits) has none.
QVariant ToVariant(const RemoteValue& value);
std::optional<RemoteValue> FromVariant(const QVariant& value);

}  // namespace vocatra
