#include "qt/QtPictureLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

#include "common/FileBytes.h"
#include "common/Text.h"

namespace vocatra {
namespace {

constexpr int kLargestPictureSide = 8192;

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

QtPicture::QtPicture(QByteArray file, QByteArray format, QSize size, bool colourKeyed)
    : file_(std::move(file)), format_(std::move(format)), size_(size), colourKeyed_(colourKeyed) {}

QtPicture::QtPicture(QImage image, bool colourKeyed)
    : size_(image.size()), colourKeyed_(colourKeyed) {
    std::call_once(decoded_, [&] { Take(std::move(image)); });
}

void QtPicture::Decode() const {
    std::call_once(decoded_, [this] {
        QBuffer bytes(&file_);
        bytes.open(QIODevice::ReadOnly);
        QImageReader reader(&bytes, format_);
        QImage image = reader.read();
        bytes.close();
        file_ = QByteArray();
        Take(std::move(image));
    });
}

bool QtPicture::Decodes() const {
    Decode();
    return !image_.isNull();
}

void QtPicture::Take(QImage image) const {
    // The formats the painter draws fastest; converted in place where Qt can.
    if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied &&
        image.format() != QImage::Format_RGB32) {
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                : QImage::Format_RGB32);
    }
    if (colourKeyed_ && !image.isNull()) {
        keyed_ = KeyOutBottomLeftColour(image);
    }
    image_ = std::move(image);
}

const QImage& QtPicture::ImageFor(bool transparent) const {
    Decode();
    return transparent && !keyed_.isNull() ? keyed_ : image_;
}

Result<PicturePtr> QtPictureLoader::Load(const std::filesystem::path& file) {
    const auto refused = [&file](std::u16string_view why) {
        return Error{u"Cannot load the picture '" + FromPath(file) + u"': " + std::u16string(why)};
    };
    // Read once, without waiting on a named pipe or a device in the way.
    std::string bytes;
    if (const ReadFileStatus read = ReadFileBytes(file, bytes); read != ReadFileStatus::Ok) {
        return refused(ReadFailureText(read));
    }
    QByteArray content(bytes.data(), static_cast<qsizetype>(bytes.size()));
    bytes = std::string();
    // The decoder is chosen by the file's extension, as the file name promises it.
    const QByteArray format =
        QString::fromStdU16String(FromPath(file.extension())).mid(1).toLower().toLatin1();
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid()) {
        return refused(reader.errorString().toStdU16String());
    }
    buffer.close();
    // No skin needs more; a header claiming more would size the window from a picture that
    // cannot be decoded, or fill the memory trying.
    if (size.width() > kLargestPictureSide || size.height() > kLargestPictureSide) {
        return refused(u"larger than " + Latin1ToUtf16(std::to_string(kLargestPictureSide)) +
                       u" pixels on a side");
    }
    const bool bitmap = format == "bmp";
    return PicturePtr(std::make_shared<QtPicture>(std::move(content), format, size, bitmap));
}

ShownPictureDecoding::ShownPictureDecoding(const FormModel& form) {
    for (const Control& control : form.Controls()) {
        if (control.Visible && control.Kind == ControlKind::Picture) {
            if (auto picture = std::dynamic_pointer_cast<const QtPicture>(control.Image)) {
                pictures_.push_back(std::move(picture));
            }
        }
    }
    const std::size_t workers =
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), pictures_.size());
    for (std::size_t worker = 0; worker < workers; ++worker) {
        workers_.emplace_back([this] { DecodeNext(); });
    }
}

void ShownPictureDecoding::DecodeNext() {
    for (std::size_t i = next_++; i < pictures_.size(); i = next_++) {
        pictures_[i]->Decode();
    }
}

void DecodeShownPictures(const FormModel& form) {
    const ShownPictureDecoding decoding(form);
}

}  // namespace vocatra
