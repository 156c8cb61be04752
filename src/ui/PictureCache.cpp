/*
 * Wraps another PictureLoader with a cache keyed by path and checked against each file's size and
 * modification time.
 */
#include "ui/PictureCache.h"

#include <system_error>

namespace vocatra {

std::optional<PictureCache::Stamp> PictureCache::StampOf(const std::filesystem::path& file) {
    std::error_code sizeError;
    std::error_code timeError;
    const Stamp stamp{std::filesystem::file_size(file, sizeError),
                      std::filesystem::last_write_time(file, timeError)};
    // If either query fails there is no stamp, and Load then neither reads nor fills the cache for
    // that file.
    if (sizeError || timeError) {
        return std::nullopt;
    }
    return stamp;
}

const PictureCache::Cached* PictureCache::Find(const std::filesystem::path& file,
                                               const Stamp& stamp) const {
    const auto it = pictures_.find(file);
    return it != pictures_.end() && it->second.FileStamp == stamp ? &it->second : nullptr;
}

Result<PicturePtr> PictureCache::Load(const std::filesystem::path& file) {
    const std::optional<Stamp> stamp = StampOf(file);
    if (stamp) {
        if (const Cached* cached = Find(file, *stamp)) {
            return cached->Picture;
        }
    }
    Result<PicturePtr> picture = loader_.Load(file);
    if (picture && stamp) {
        // Only successful loads are stored, and an entry for the same path with an older stamp is
        // replaced.
        pictures_[file] = Cached{*stamp, *picture};
    }
    return picture;
}

}  // namespace vocatra
