#include "qt/DecodedPictureStore.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/FileBytes.h"
#include "platform/linux/UniqueFd.h"
#include "qt/QtPictureLoader.h"

namespace vocatra {
namespace {

// The digit changes with the entries' layout or pixel formats: older entries are then replaced.
constexpr char kMagic[8] = {'V', 'O', 'C', 'P', 'I', 'X', '3', '\0'};
constexpr std::size_t kPixelAlignment = 64;

// Written and read as it lies in memory: the store belongs to one machine.
struct EntryHeader {
    char Magic[8];
    std::uint64_t Device;
    std::uint64_t Inode;
    std::uint64_t Size;
    std::int64_t ModifiedNs;
    std::uint64_t PixelHash;  // catches content lost to a crash after the unsynced write
    std::int32_t Width;
    std::int32_t Height;
    std::int32_t BytesPerLine;
    std::int32_t Format;
    std::uint32_t PathBytes;
    std::uint32_t Reserved;
};
static_assert(sizeof(EntryHeader) == 72);

std::size_t PixelOffset(std::size_t pathBytes) {
    const std::size_t end = sizeof(EntryHeader) + pathBytes;
    return (end + kPixelAlignment - 1) / kPixelAlignment * kPixelAlignment;
}

bool StoredFormat(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// The length of a row as QImage lays one out: whole 32-bit words.
std::int64_t RowBytes(QImage::Format format, std::int32_t width) {
    const std::int64_t bits = std::int64_t{width} * QImage::toPixelFormat(format).bitsPerPixel();
    return (bits + 31) / 32 * 4;
}

std::uint64_t PixelHash(const QImage& image) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(image.constBits()),
                         static_cast<std::size_t>(image.sizeInBytes())));
}

// A read-only mapping of a whole entry, unmapped when the last image over it goes.
struct Mapping {
    Mapping(int fd, std::size_t length)
        : Address(::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0)), Length(length) {}
    ~Mapping() {
        if (Valid()) {
            ::munmap(Address, Length);
        }
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    bool Valid() const { return Address != MAP_FAILED; }
    static void Release(void* mapping) { delete static_cast<Mapping*>(mapping); }

    void* Address;
    std::size_t Length;
};

bool Matches(const EntryHeader& header, const PictureFileStamp& stamp) {
    return std::memcmp(header.Magic, kMagic, sizeof kMagic) == 0 && header.Device == stamp.Device &&
           header.Inode == stamp.Inode && header.Size == stamp.Size &&
           header.ModifiedNs == stamp.ModifiedNs && header.Width > 0 &&
           header.Width <= kLargestPictureSide && header.Height > 0 &&
           header.Height <= kLargestPictureSide &&
           StoredFormat(static_cast<QImage::Format>(header.Format)) &&
           header.BytesPerLine ==
               RowBytes(static_cast<QImage::Format>(header.Format), header.Width);
}

}  // namespace

std::optional<PictureFileStamp> StampOfPictureFile(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return PictureFileStamp{
        static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
        static_cast<std::uint64_t>(info.st_size),
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::filesystem::path DecodedPictureStore::EntryFor(const std::filesystem::path& file) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016zx.pixels", std::hash<std::string>{}(file.string()));
    return folder_ / name;
}

QImage DecodedPictureStore::Find(const std::filesystem::path& file,
                                 const PictureFileStamp& stamp) const {
    const UniqueFd entry(
        ::open(EntryFor(file).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat info {};
    if (!entry || ::fstat(entry.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) < sizeof(EntryHeader)) {
        return {};
    }
    // Mapped rather than read: the pixels come in from the page cache many pages at a time,
    // where memory of our own would be faulted in page by page. An entry is only ever replaced
    // by renaming a new file over it, so the mapped one stays as it is.
    auto mapping = std::make_unique<Mapping>(entry.get(), static_cast<std::size_t>(info.st_size));
    if (!mapping->Valid()) {
        return {};
    }
    const auto* bytes = static_cast<const char*>(mapping->Address);
    EntryHeader header{};
    std::memcpy(&header, bytes, sizeof header);
    // Two paths may share an entry's name; the entry says which one it holds.
    const std::string path = file.string();
    if (!Matches(header, stamp) || header.PathBytes != path.size() ||
        mapping->Length !=
            PixelOffset(path.size()) + static_cast<std::size_t>(header.BytesPerLine) *
                                           static_cast<std::size_t>(header.Height) ||
        std::string_view(bytes + sizeof header, path.size()) != path) {
        return {};
    }
    QImage image(reinterpret_cast<const uchar*>(bytes + PixelOffset(path.size())), header.Width,
                 header.Height, header.BytesPerLine, static_cast<QImage::Format>(header.Format),
                 &Mapping::Release, mapping.get());
    if (image.isNull()) {
        return {};
    }
    mapping.release();  // the image owns it now
    if (PixelHash(image) != header.PixelHash) {
        return {};
    }
    return image;
}

void DecodedPictureStore::Keep(const std::filesystem::path& file, const PictureFileStamp& stamp,
                               const QImage& image) {
    {
        const std::lock_guard lock(heldLock_);
        if (holding_) {
            held_.push_back(Held{file, stamp, image});
            return;
        }
    }
    Write(file, stamp, image);
}

void DecodedPictureStore::Hold() {
    const std::lock_guard lock(heldLock_);
    holding_ = true;
}

void DecodedPictureStore::WriteHeld() {
    std::vector<Held> held;
    {
        const std::lock_guard lock(heldLock_);
        holding_ = false;
        held.swap(held_);
    }
    for (const Held& picture : held) {
        Write(picture.File, picture.Stamp, picture.Image);
    }
}

void DecodedPictureStore::Write(const std::filesystem::path& file, const PictureFileStamp& stamp,
                                const QImage& image) const {
    if (image.isNull() || !StoredFormat(image.format()) ||
        image.bytesPerLine() != RowBytes(image.format(), image.width())) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) {
        return;
    }
    const std::string path = file.string();
    EntryHeader header{};
    std::memcpy(header.Magic, kMagic, sizeof kMagic);
    header.Device = stamp.Device;
    header.Inode = stamp.Inode;
    header.Size = stamp.Size;
    header.ModifiedNs = stamp.ModifiedNs;
    header.PixelHash = PixelHash(image);
    header.Width = image.width();
    header.Height = image.height();
    header.BytesPerLine = static_cast<std::int32_t>(image.bytesPerLine());
    header.Format = static_cast<std::int32_t>(image.format());
    header.PathBytes = static_cast<std::uint32_t>(path.size());
    // The header, the path and its padding, then the pixels straight from the image.
    std::string head(PixelOffset(path.size()), '\0');
    std::memcpy(head.data(), &header, sizeof header);
    std::memcpy(head.data() + sizeof header, path.data(), path.size());
    const std::string_view pieces[] = {
        head, std::string_view(reinterpret_cast<const char*>(image.constBits()),
                               static_cast<std::size_t>(image.sizeInBytes()))};
    ReplaceCacheFileContents(EntryFor(file), pieces);
}

}  // namespace vocatra
