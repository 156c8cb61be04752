#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "common/Result.h"

namespace vocatra {

// A decoded picture as the form model holds it: the core needs only its natural size; the
// front end that decoded it knows how to draw it.
class Picture {
  public:
    virtual ~Picture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

using PicturePtr = std::shared_ptr<const Picture>;

// Decodes picture files, choosing the decoder by the file's extension. A file that is missing,
// unreadable or not a picture the loader accepts gives an error naming the file.
// Load may be called from several threads at once for different files.
class PictureLoader {
  public:
    virtual ~PictureLoader() = default;
    virtual Result<PicturePtr> Load(const std::filesystem::path& file) = 0;

    // Says which files are about to be loaded, so that a loader may decode them ahead, side
    // by side. Errors are left for Load to report.
    virtual void Prefetch(const std::vector<std::filesystem::path>& /*files*/) {}
};

}  // namespace vocatra
