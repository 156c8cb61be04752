#include "qt/QtPictureLoader.h"

#include <QImageReader>

#include "common/Text.h"

namespace vocatra {
namespace {

QImage KeyOutBottomLeftColour(const QImage& image) {
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    if (keyed.isNull() || keyed.height() == 0 || keyed.width() == 0) {
        return keyed;
    }
    const QRgb key = keyed.pixel(0, keyed.height() - 1);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if (line[x] == key) {
                line[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    return keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

QtPicture::QtPicture(QImage image, bool colourKeyed) : image_(std::move(image)) {
    if (colourKeyed) {
        keyed_ = KeyOutBottomLeftColour(image_);
    }
}

const QImage& QtPicture::ImageFor(bool transparent) const {
    return transparent && !keyed_.isNull() ? keyed_ : image_;
}

Result<PicturePtr> QtPictureLoader::Load(const std::filesystem::path& file) {
    const QString name = QString::fromStdU16String(FromPath(file));
    QImageReader reader(name);
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull()) {
        return Error{u"Cannot load the picture '" + FromPath(file) + u"': " +
                     reader.errorString().toStdU16String()};
    }
    const bool bitmap = QString::fromStdU16String(FromPath(file.extension())).toLower() == u".bmp";
    // The formats the painter draws fastest; converted in place where Qt can.
    if (image.format() != QImage::Format_ARGB32_Premultiplied &&
        image.format() != QImage::Format_RGB32) {
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                : QImage::Format_RGB32);
    }
    return PicturePtr(std::make_shared<QtPicture>(std::move(image), bitmap));
}

}  // namespace vocatra
