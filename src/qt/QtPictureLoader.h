#pragma once

#include <QImage>
#include <QString>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/PictureLoader.h"
#include "qt/DecodedPictureStore.h"
#include "ui/FormModel.h"

namespace vocatra {

// A picture decoded by Qt. The file is read once, when loaded, and its size taken from the
// header; its pixels are decoded from the bytes kept in memory the first time it is drawn,
// so a skin costs only the pictures of the page on screen. A bitmap has no alpha channel; its
// transparent colour is the colour of its bottom-left pixel, so a transparent control draws
// the keyed copy.
class QtPicture : public Picture {
  public:
    // Called with the pixels once they are decoded, from the decoding thread.
    using DecodedPixels = std::function<void(const QImage&)>;

    QtPicture(QByteArray file, QByteArray format, QSize size, bool colourKeyed,
              DecodedPixels decoded = {});
    // A picture already in memory.
    QtPicture(QImage image, bool colourKeyed);

    int Width() const override { return size_.width(); }
    int Height() const override { return size_.height(); }
    bool Decodes() const override;

    // The picture as a control with the given transparency draws it; a null image when its
    // pixels turn out not to decode.
    const QImage& ImageFor(bool transparent) const;
    // Decodes the pixels now, once; safe from any thread.
    void Decode() const;
    // Whether the pixels are still to be decoded.
    bool Pending() const { return !decodedYet_.load(std::memory_order_acquire); }

  private:  // Converts for drawing and keys out a bitmap's transparent colour.
    void Take(QImage image) const;

    mutable QByteArray file_;  // the file's bytes until decoded
    QByteArray format_;
    DecodedPixels onDecoded_;
    QSize size_;
    bool colourKeyed_;
    mutable std::once_flag decoded_;
    mutable std::atomic<bool> decodedYet_{false};
    mutable QImage image_;
    mutable QImage keyed_;  // null unless the picture is a bitmap
};

// Reads BMP, PNG and the other formats of Qt's image plug-ins, by the file's extension, or by
// the file's content when the extension does not name its format. With a store folder, decoded
// pixels are kept there and a picture that has not changed since is taken from there instead
// of decoded.
class QtPictureLoader : public PictureLoader {
  public:
    QtPictureLoader() = default;
    explicit QtPictureLoader(const std::filesystem::path& storeFolder);

    Result<PicturePtr> Load(const std::filesystem::path& file) override;

    // Decoded pixels reach the store only once WriteHeldPictures is called: a first start's
    // first frame does not wait for the writes.
    void HoldStoreWrites();
    void WriteHeldPictures();

  private:
    std::shared_ptr<DecodedPictureStore> store_;  // shared with pictures still decoding
};

// Decodes the pictures of the visible controls side by side and waits for them.
void DecodeShownPictures(const FormModel& form);

}  // namespace vocatra
