#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "platform/PictureLoader.h"

namespace vocatra {

// Keeps every decoded picture by path, so that the pressed and released pictures of a
// control and a skin chosen again are not decoded anew. A file that changed on disk since it
// was decoded is decoded again.
class PictureCache : public PictureLoader {
  public:
    explicit PictureCache(PictureLoader& loader) : loader_(loader) {}

    Result<PicturePtr> Load(const std::filesystem::path& file) override;
    void Clear() { pictures_.clear(); }

  private:
    struct Stamp {
        std::uintmax_t Size = 0;
        std::filesystem::file_time_type Modified;
        bool operator==(const Stamp&) const = default;
    };
    struct Cached {
        Stamp FileStamp;
        PicturePtr Picture;
    };

    static std::optional<Stamp> StampOf(const std::filesystem::path& file);
    const Cached* Find(const std::filesystem::path& file, const Stamp& stamp) const;

    PictureLoader& loader_;
    std::map<std::filesystem::path, Cached> pictures_;
};

}  // namespace vocatra
