/*
 * Gives a caption's pixel size under a label font, either as one line or word-wrapped to a given
 * width. Measure turns the text, font and wrap width into a byte key and first asks the
 * rendered-text store for a size kept under it. Only on a miss does it build a Qt font and
 * measure, then hand the result to the store. Without a store every call measures.
 */
#include "qt/QtTextMeasurer.h"

#include <QDataStream>
#include <QFontMetrics>
#include <QIODevice>

#include "qt/RenderedTextStore.h"

namespace vocatra {
namespace {

TextSize MeasureWithFont(const QString& caption, const LabelFont& font, std::int32_t wrapWidth) {
    const QFontMetrics metrics(ToQFont(font));
    // A wrap width of zero or less means one line: the width is the advance of the whole caption
    // and the height is one line's height.
    if (wrapWidth > 0) {
        const QRect box =
            metrics.boundingRect(QRect(0, 0, wrapWidth, 1 << 20), Qt::TextWordWrap, caption);
        return TextSize{box.width(), box.height()};
    }
    return TextSize{metrics.horizontalAdvance(caption), metrics.height()};
}

}  // namespace

QFont ToQFont(const LabelFont& label) {
    QFont font(QString::fromStdU16String(label.Face));
    // A pixel height of zero or less falls back to 11 pixels.
    font.setPixelSize(label.PixelHeight > 0 ? label.PixelHeight : 11);
    font.setBold(label.Bold);
    return font;
}

QDataStream& operator<<(QDataStream& stream, const LabelFont& font) {
    // Every field that ToQFont reads goes into the key, so two fonts that would measure
    // differently never share a key.
    return stream << QString::fromStdU16String(font.Face) << font.PixelHeight << font.Bold;
}

TextSize QtTextMeasurer::Measure(const std::u16string& text, const LabelFont& font,
                                 std::int32_t wrapWidth) const {
    const QString caption = QString::fromStdU16String(text);
    if (store_ == nullptr) {
        return MeasureWithFont(caption, font, wrapWidth);
    }
    QByteArray key;
    QDataStream keyStream(&key, QIODevice::WriteOnly);
    // The key is the stream of caption, font and wrap width in that order; the store adds its own
    // prefix to tell sizes from pixels.
    keyStream << caption << font << wrapWidth;
    if (const std::optional<TextSize> kept = store_->FindSize(key)) {
        return *kept;
    }
    const TextSize size = MeasureWithFont(caption, font, wrapWidth);
    store_->KeepSize(key, size);
    return size;
}

}  // namespace vocatra
