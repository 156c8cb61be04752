#pragma once

#include <QImage>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/PictureLoader.h"
#include "ui/FormModel.h"

namespace vocatra {

// A picture decoded by Qt. The file is read once, when loaded, and its size taken from the
// header; its pixels are decoded from the bytes kept in memory the first time it is drawn,
// so a skin costs only the pictures of the page on screen. A bitmap has no alpha channel; its
// transparent colour is the colour of its bottom-left pixel, so a transparent control draws
// the keyed copy.
class QtPicture : public Picture {
  public:
    QtPicture(QByteArray file, QByteArray format, QSize size, bool colourKeyed);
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

  private:  // Converts for drawing and keys out a bitmap's transparent colour.
    void Take(QImage image) const;

    mutable QByteArray file_;  // the file's bytes until decoded
    QByteArray format_;
    QSize size_;
    bool colourKeyed_;
    mutable std::once_flag decoded_;
    mutable QImage image_;
    mutable QImage keyed_;  // null unless the picture is a bitmap
};

// Reads BMP, PNG and the other formats of Qt's image plug-ins, by the file's extension.
class QtPictureLoader : public PictureLoader {
  public:
    Result<PicturePtr> Load(const std::filesystem::path& file) override;
};

// Decodes the pictures of the visible controls side by side, so the first paint of a page
// does not decode them one after the other, and beside what the caller does meanwhile: a
// paint needing a picture still being decoded waits for that one only. Ending waits for all.
class ShownPictureDecoding {
  public:
    explicit ShownPictureDecoding(const FormModel& form);
    ShownPictureDecoding(const ShownPictureDecoding&) = delete;
    ShownPictureDecoding& operator=(const ShownPictureDecoding&) = delete;

  private:
    void DecodeNext();

    std::vector<std::shared_ptr<const QtPicture>> pictures_;
    std::atomic<std::size_t> next_{0};
    std::vector<std::jthread> workers_;  // last, so that they end first
};

// Decodes the pictures of the visible controls side by side and waits for them.
void DecodeShownPictures(const FormModel& form);

}  // namespace vocatra
