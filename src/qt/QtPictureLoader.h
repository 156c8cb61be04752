#pragma once

#include <QImage>

#include "platform/PictureLoader.h"

namespace vocatra {

// A picture decoded by Qt. A bitmap has no alpha channel; its transparent colour is the colour
// of its bottom-left pixel, so a transparent control draws the keyed copy.
class QtPicture : public Picture {
  public:
    QtPicture(QImage image, bool colourKeyed);

    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }

    // The picture as a control with the given transparency draws it.
    const QImage& ImageFor(bool transparent) const;

  private:
    QImage image_;
    QImage keyed_;  // null unless the picture is a bitmap
};

// Decodes BMP, PNG and the other formats of Qt's image plug-ins, by the file's extension.
class QtPictureLoader : public PictureLoader {
  public:
    Result<PicturePtr> Load(const std::filesystem::path& file) override;
};

}  // namespace vocatra
