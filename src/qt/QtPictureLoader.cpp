#include "qt/QtPictureLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "common/FileBytes.h"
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

// What a picture's bytes can be read as.
struct PictureHeader {
    QByteArray Format;  // empty when no decoder reads them
    QSize Size;
    std::u16string Error;
};

// Qt's decoders mostly fail with "Unknown error"; the reason is said from what was recognised.
std::u16string UnreadableReason(const QByteArray& content, const QByteArray& recognised) {
    if (content.isEmpty()) {
        return u"the file is empty";
    }
    if (recognised.isEmpty()) {
        return u"it is not a picture in a format Vocatra reads, such as PNG or BMP";
    }
    return u"its " + QString::fromLatin1(recognised.toUpper()).toStdU16String() +
           u" header is damaged or cut short";
}

// Reads the header by the decoder the extension names, then, for a file whose extension does
// not name its format, by the bytes themselves. Only the second way has Qt ask every image
// format plug-in, which loads them all.
PictureHeader ReadHeader(QByteArray& content, const QByteArray& named) {
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    for (const bool byContent : {false, true}) {
        buffer.seek(0);
        QImageReader reader(&buffer, byContent ? QByteArray() : named);
        reader.setAutoDetectImageFormat(byContent);
        const QSize size = reader.size();
        if (reader.canRead() && size.isValid()) {
            return PictureHeader{reader.format(), size, {}};
        }
    }
    buffer.seek(0);
    return PictureHeader{{}, {}, UnreadableReason(content, QImageReader::imageFormat(&buffer))};
}

}  // namespace

QtPicture::QtPicture(QByteArray file, QByteArray format, QSize size, bool colourKeyed,
                     DecodedPixels decoded)
    : file_(std::move(file)),
      format_(std::move(format)),
      onDecoded_(std::move(decoded)),
      size_(size),
      colourKeyed_(colourKeyed) {}

QtPicture::QtPicture(QImage image, bool colourKeyed)
    : size_(image.size()), colourKeyed_(colourKeyed) {
    std::call_once(decoded_, [&] { Take(std::move(image)); });
}

void QtPicture::Decode() const {
    std::call_once(decoded_, [this] {
        QBuffer bytes(&file_);
        bytes.open(QIODevice::ReadOnly);
        QImageReader reader(&bytes, format_);
        reader.setAutoDetectImageFormat(false);  // the format its header was read as
        QImage image = reader.read();
        bytes.close();
        file_ = QByteArray();
        Take(std::move(image));
        if (onDecoded_ && !image_.isNull()) {
            onDecoded_(image_);
        }
    });
}

bool QtPicture::Decodes() const {
    Decode();
    return !image_.isNull();
}

void QtPicture::Take(QImage image) const {
    // Pictures with alpha are kept premultiplied, as the painter blends them; opaque ones as
    // 32-bit pixels, the window's own format, so that no paint converts them. Converted in
    // place where Qt can.
    if (!image.isNull()) {
        const QImage::Format kept =
            image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
        if (image.format() != kept) {
            image.convertTo(kept);
        }
    }
    if (colourKeyed_ && !image.isNull()) {
        keyed_ = KeyOutBottomLeftColour(image);
    }
    image_ = std::move(image);
    decodedYet_.store(true, std::memory_order_release);
}

const QImage& QtPicture::ImageFor(bool transparent) const {
    Decode();
    return transparent && !keyed_.isNull() ? keyed_ : image_;
}

QtPictureLoader::QtPictureLoader(const std::filesystem::path& storeFolder)
    : store_(std::make_shared<DecodedPictureStore>(storeFolder)) {}

void QtPictureLoader::HoldStoreWrites() {
    if (store_) {
        store_->Hold();
    }
}

void QtPictureLoader::WriteHeldPictures() {
    if (store_) {
        store_->WriteHeld();
    }
}

Result<PicturePtr> QtPictureLoader::Load(const std::filesystem::path& file) {
    const auto refused = [&file](std::u16string_view why) {
        return Error{u"Cannot load the picture '" + FromPath(file) + u"': " + std::u16string(why)};
    };
    // The decoder the file's extension names is tried first.
    const QByteArray format =
        QString::fromStdU16String(FromPath(file.extension())).mid(1).toLower().toLatin1();
    const bool bitmap = format == "bmp";
    const std::optional<PictureFileStamp> stamp = store_ ? StampOfPictureFile(file) : std::nullopt;
    if (stamp) {
        if (QImage kept = store_->Find(file, *stamp); !kept.isNull()) {
            return PicturePtr(std::make_shared<QtPicture>(std::move(kept), bitmap));
        }
    }
    // Read once, without waiting on a named pipe or a device in the way.
    std::string bytes;
    int systemError = 0;
    if (const ReadFileStatus read = ReadFileBytes(file, bytes, &systemError);
        read != ReadFileStatus::Ok) {
        return refused(ReadFailureText(read, systemError));
    }
    QByteArray content(bytes.data(), static_cast<qsizetype>(bytes.size()));
    bytes = std::string();
    const PictureHeader header = ReadHeader(content, format);
    if (header.Format.isEmpty()) {
        return refused(header.Error);
    }
    const QSize size = header.Size;
    if (size.width() > kLargestPictureSide || size.height() > kLargestPictureSide) {
        return refused(u"larger than " + Latin1ToUtf16(std::to_string(kLargestPictureSide)) +
                       u" pixels on a side");
    }
    QtPicture::DecodedPixels keep;
    if (stamp) {
        keep = [store = store_, file, stamp = *stamp](const QImage& image) {
            store->Keep(file, stamp, image);
        };
    }
    return PicturePtr(std::make_shared<QtPicture>(std::move(content), header.Format, size, bitmap,
                                                  std::move(keep)));
}

void DecodeShownPictures(const FormModel& form) {
    std::vector<std::shared_ptr<const QtPicture>> pictures;
    for (const Control& control : form.Controls()) {
        if (control.Visible && control.Kind == ControlKind::Picture) {
            auto picture = std::dynamic_pointer_cast<const QtPicture>(control.Image);
            if (picture && picture->Pending()) {
                pictures.push_back(std::move(picture));
            }
        }
    }
    std::atomic<std::size_t> next{0};
    const auto decodeNext = [&] {
        for (std::size_t i = next++; i < pictures.size(); i = next++) {
            pictures[i]->Decode();
        }
    };
    const std::size_t workers =
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), pictures.size());
    std::vector<std::jthread> threads;
    for (std::size_t worker = 0; worker < workers; ++worker) {
        threads.emplace_back(decodeNext);
    }
}

}  // namespace vocatra
