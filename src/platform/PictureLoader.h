#pragma once

#include <filesystem>
#include <memory>

#include "common/Result.h"

namespace vocatra {

// No skin needs more; a header claiming more would size the window from a picture that cannot
// be decoded, or fill the memory trying.
inline constexpr int kLargestPictureSide = 8192;

// A decoded picture as the form model holds it: the core needs only its natural size; the
// front end that decoded it knows how to draw it.
class Picture {
  public:
    virtual ~Picture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Whether its pixels decode (not only its header), decoding them now if need be.
    virtual bool Decodes() const = 0;
};

using PicturePtr = std::shared_ptr<const Picture>;

// Decodes picture files, choosing the decoder by the file's extension. A file that is missing,
// unreadable or not a picture the loader accepts gives an error naming the file.
class PictureLoader {
  public:
    virtual ~PictureLoader() = default;
    virtual Result<PicturePtr> Load(const std::filesystem::path& file) = 0;
};

}  // namespace vocatra
