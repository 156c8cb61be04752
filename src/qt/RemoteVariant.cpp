/*
 * Converts between the remote control's RemoteValue and QVariant for the bus. ToVariant turns text
 * into a QString and passes every other alternative to QVariant::fromValue. FromVariant accepts
 * bool, double, string and Qt's integer types, narrowing integers to 32 bits, and gives nothing
 * for any other type.
 */
#include "qt/RemoteVariant.h"

#include <QString>
#include <limits>

namespace vocatra {

QVariant ToVariant(const RemoteValue& value) {
    return std::visit(
        [](const auto& v) -> QVariant {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::u16string>) {
                return QString::fromStdU16String(v);
            } else {
                return QVariant::fromValue(v);
            }
        },
        value);
}

std::optional<RemoteValue> FromVariant(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Bool:
            return RemoteValue(value.toBool());
        case QMetaType::Double:
            return RemoteValue(value.toDouble());
        case QMetaType::QString:
            return RemoteValue(value.toString().toStdU16String());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar: {
            bool fits = false;
            // A value outside int32's range, such as 3000000000 arriving as a UInt, gives no
            // RemoteValue rather than a truncated one.
            const qlonglong whole = value.toLongLong(&fits);
            if (fits && whole >= std::numeric_limits<std::int32_t>::min() &&
                whole <= std::numeric_limits<std::int32_t>::max()) {
                return RemoteValue(std::int32_t(whole));
            }
            return std::nullopt;
        }
        // Types such as float or lists fit no property.
        default:
            return std::nullopt;
    }
}

}  // namespace vocatra
