#pragma once

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

namespace vocatra {

// Which file a picture was decoded from, as it stands on disk.
struct PictureFileStamp {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    bool operator==(const PictureFileStamp&) const = default;
};

// None unless the path leads to a regular file.
std::optional<PictureFileStamp> StampOfPictureFile(const std::filesystem::path& file);

// Decoded skin pictures kept in a folder of the user's cache, so that a start draws its skin
// without decoding the pictures again. An entry names the picture file it came from and that
// file's identity, size and modification time; an entry that differs in any of them, or does
// not hold exactly the pixels its header promises, is ignored and replaced at the next decode.
class DecodedPictureStore {
  public:
    explicit DecodedPictureStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The stored pixels of the file as it is now; a null image when there are none.
    QImage Find(const std::filesystem::path& file, const PictureFileStamp& stamp) const;
    // Stores decoded pixels; failing to only means that the next start decodes again. Safe
    // from any thread.
    void Keep(const std::filesystem::path& file, const PictureFileStamp& stamp,
              const QImage& image);

    // From now until WriteHeld, Keep only remembers what to store: a first start's first frame
    // need not wait for the writes.
    void Hold();
    void WriteHeld();

  private:
    struct Held {
        std::filesystem::path File;
        PictureFileStamp Stamp;
        QImage Image;
    };

    std::filesystem::path EntryFor(const std::filesystem::path& file) const;
    void Write(const std::filesystem::path& file, const PictureFileStamp& stamp,
               const QImage& image) const;

    std::filesystem::path folder_;
    std::mutex heldLock_;
    bool holding_ = false;
    std::vector<Held> held_;
};

}  // namespace vocatra
