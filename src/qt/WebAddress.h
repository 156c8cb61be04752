#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace vocatra {

// The address a web label's text names, when it is an http or https address with a host.
// Other schemes are refused, so that a language pack cannot make a click open a local file
// or hand the text to another program.
std::optional<QUrl> WebAddress(const QString& text);

// Opens a web label's address in the user's browser; any other text is only reported.
void OpenWebAddress(const QString& text);

}  // namespace vocatra
