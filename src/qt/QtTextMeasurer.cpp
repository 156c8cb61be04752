#include "qt/QtTextMeasurer.h"

#include <QFontMetrics>

namespace vocatra {

QFont ToQFont(const LabelFont& label) {
    QFont font(QString::fromStdU16String(label.Face));
    font.setPixelSize(label.PixelHeight > 0 ? label.PixelHeight : 11);
    font.setBold(label.Bold);
    return font;
}

TextSize QtTextMeasurer::Measure(const std::u16string& text, const LabelFont& font,
                                 std::int32_t wrapWidth) const {
    const QFontMetrics metrics(ToQFont(font));
    const QString caption = QString::fromStdU16String(text);
    if (wrapWidth > 0) {
        const QRect box =
            metrics.boundingRect(QRect(0, 0, wrapWidth, 1 << 20), Qt::TextWordWrap, caption);
        return TextSize{box.width(), box.height()};
    }
    return TextSize{metrics.horizontalAdvance(caption), metrics.height()};
}

}  // namespace vocatra
