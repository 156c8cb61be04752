#include "ui/PictureCache.h"

#include <system_error>

namespace vocatra {

Result<PicturePtr> PictureCache::Load(const std::filesystem::path& file) {
    std::error_code sizeError;
    std::error_code timeError;
    const Stamp stamp{std::filesystem::file_size(file, sizeError),
                      std::filesystem::last_write_time(file, timeError)};
    const bool stamped = !sizeError && !timeError;
    if (stamped) {
        const auto it = pictures_.find(file);
        if (it != pictures_.end() && it->second.FileStamp == stamp) {
            return it->second.Picture;
        }
    }
    Result<PicturePtr> picture = loader_.Load(file);
    if (picture && stamped) {
        pictures_[file] = Cached{stamp, *picture};
    }
    return picture;
}

}  // namespace vocatra
