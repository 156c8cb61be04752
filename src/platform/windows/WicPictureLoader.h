#pragma once

#include <windows.h>

#include <wincodec.h>
#include <wrl/client.h>

#include <cstdint>
#include <vector>

#include "platform/PictureLoader.h"

namespace vocatra {

// A picture decoded by WIC into 32-bit premultiplied BGRA pixels, rows top down, as GDI's
// AlphaBlend draws them. A bitmap has no alpha channel; its transparent colour is the colour of
// its bottom-left pixel, so a transparent control draws the keyed copy.
class WicPicture final : public Picture {
  public:
    WicPicture(int width, int height, std::vector<std::uint32_t> pixels, bool colourKeyed);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Decodes() const override { return !pixels_.empty(); }

    // The pixels as a control with the given transparency draws them; none when they did not
    // decode.
    const std::vector<std::uint32_t>& PixelsFor(bool transparent) const {
        return transparent && !keyed_.empty() ? keyed_ : pixels_;
    }

  private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint32_t> keyed_;  // empty unless the picture is a bitmap
};

// Reads every format a WIC decoder of the system reads (BMP and PNG among them), recognised by
// the file's content. The file is read once; its pixels are decoded as it is loaded. Uses COM
// on the calling thread, which it initialises for itself where nobody has.
class WicPictureLoader final : public PictureLoader {
  public:
    WicPictureLoader();
    ~WicPictureLoader() override;
    WicPictureLoader(const WicPictureLoader&) = delete;
    WicPictureLoader& operator=(const WicPictureLoader&) = delete;

    Result<PicturePtr> Load(const std::filesystem::path& file) override;

  private:
    bool comStarted_ = false;
    Microsoft::WRL::ComPtr<IWICImagingFactory> factory_;
};

}  // namespace vocatra
