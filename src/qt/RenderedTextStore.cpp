/*
 * Keeps measured text sizes and drawn text pixels in one cache file, under byte keys prefixed 'S'
 * or 'P'. The constructor hashes a description of the font setup and loads the file's entries only
 * when the header's magic, setup hash, body length and body hash all match. Find and Keep record
 * which keys this run used. Save, meant to run once, writes the used entries first and then the
 * others up to the size bound, after which the store stops recording. Values are raw in-memory
 * bytes, so a file is only meaningful on the machine that wrote it.
 */
#include "qt/RenderedTextStore.h"

#include <sys/stat.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "common/FileBytes.h"
#include "qt/QtPictureLoader.h"

namespace vocatra {
namespace {

// The digit changes with the file's layout: older files are then made again.
constexpr char kMagic[8] = {'V', 'O', 'C', 'T', 'X', 'T', '1', '\0'};
// A few first frames' worth of captions; older entries beyond it are dropped.
constexpr std::size_t kLargestFileBytes = 1u << 20;

// Written and read as it lies in memory: the store belongs to one machine.
struct FileHeader {
    char Magic[8];
    // Hash of FontSetup at the time of writing; a different setup at the next start makes the
    // whole file ignored.
    std::uint64_t Setup;
    std::uint64_t BodyHash;  // catches content lost to a crash after the unsynced write
    // Length of everything after the header; it is compared before the hash, so a truncated file
    // is rejected without hashing it.
    std::uint64_t BodyBytes;
};
// Precedes each entry's key bytes and value bytes; entries follow one another in the body with no
// gaps.
struct EntryHeader {
    std::uint32_t KeyBytes;
    std::uint32_t ValueBytes;
};
// Leads a pixels value; the image's bits follow, exactly sizeInBytes of them.
struct PixelsHeader {
    std::int32_t Width;
    std::int32_t Height;
    std::int32_t Format;
};

// std::hash's result is implementation-defined, so a file written by a program built against
// another standard library fails the setup or body check and is made again.
std::uint64_t Hash(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

void AddFolderStamp(std::string& setup, const std::filesystem::path& folder) {
    // A folder that cannot be stat'ed adds only a newline, so its appearing later still changes
    // the setup.
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        setup += folder.string();
        // A folder's modification time changes when an entry is added to it or removed from it,
        // for example a new font file, and then so does the setup hash.
        setup += std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec);
    }
    setup += '\n';
}

// A folder and the folders directly in it: a font package adds a folder of its own.
void AddFontFolderStamps(std::string& setup, const std::filesystem::path& folder) {
    AddFolderStamp(setup, folder);
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing; the loop then
    // simply has nothing to visit.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_directory(error)) {
            AddFolderStamp(setup, entry.path());
        }
    }
}

std::filesystem::path FromEnvironment(const char* name, const std::filesystem::path& fallback) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one are treated alike.
    return value != nullptr && *value != '\0' ? std::filesystem::path(value) : fallback;
}

// What decides which fonts draw a caption and how, short of asking the font configuration.
std::uint64_t FontSetup() {
    const std::filesystem::path home = FromEnvironment("HOME", "/");
    // A change of Qt's runtime version or of the platform plugin's name changes the hash.
    std::string setup = qVersion();
    setup += '\n' + QGuiApplication::platformName().toStdString() + '\n';
    for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
        // Each variable adds a line even when it is unset, so every later part keeps its position
        // in the text.
        setup += FromEnvironment(variable, {}).string() + '\n';
    }
    const std::filesystem::path config = FromEnvironment("XDG_CONFIG_HOME", home / ".config");
    for (const auto& folder :
         {std::filesystem::path("/etc/fonts"), std::filesystem::path("/etc/fonts/conf.d"),
          config / "fontconfig", config / "fontconfig/conf.d"}) {
        AddFolderStamp(setup, folder);
    }
    for (const auto& folder :
         {std::filesystem::path("/usr/share/fonts"),
          std::filesystem::path("/usr/local/share/fonts"),
          FromEnvironment("XDG_DATA_HOME", home / ".local/share") / "fonts", home / ".fonts"}) {
        AddFontFolderStamps(setup, folder);
    }
    return Hash(setup);
}

template <typename T>
void Append(std::string& bytes, const T& value) {
    // Copies the value's bytes as they lie in memory; it is used here with the headers and the
    // size's two fields.
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The entries of a sound file; none when any part of it is not.
std::unordered_map<std::string, std::string> ReadEntries(const std::string& bytes,
                                                         std::uint64_t setup) {
    FileHeader header{};
    // A file shorter than the header, an empty one included, yields no entries.
    if (bytes.size() < sizeof header) {
        return {};
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    const std::string_view body = std::string_view(bytes).substr(sizeof header);
    if (std::memcmp(header.Magic, kMagic, sizeof kMagic) != 0 || header.Setup != setup ||
        header.BodyBytes != body.size() || header.BodyHash != Hash(body)) {
        return {};
    }
    std::unordered_map<std::string, std::string> entries;
    // Each step reads an EntryHeader and then its key and value; an entry that runs past the
    // body's end discards all the entries, not only the last one.
    for (std::size_t at = 0; at < body.size();) {
        EntryHeader entry{};
        if (body.size() - at < sizeof entry) {
            return {};
        }
        std::memcpy(&entry, body.data() + at, sizeof entry);
        at += sizeof entry;
        // The sum is taken in size_t, so two lengths of 3000000000 each give 6000000000 instead of
        // wrapping around in 32 bits.
        if (body.size() - at < std::size_t{entry.KeyBytes} + entry.ValueBytes) {
            return {};
        }
        // emplace keeps the first of two entries with the same key.
        entries.emplace(body.substr(at, entry.KeyBytes),
                        body.substr(at + entry.KeyBytes, entry.ValueBytes));
        at += std::size_t{entry.KeyBytes} + entry.ValueBytes;
    }
    return entries;
}

}  // namespace

RenderedTextStore::RenderedTextStore(std::filesystem::path file)
    : file_(std::move(file)), setup_(FontSetup()) {
    std::string bytes;
    // A missing or unreadable file leaves the store empty; Save then writes it anew if anything
    // has been kept.
    if (ReadFileBytes(file_, bytes) == ReadFileStatus::Ok) {
        entries_ = ReadEntries(bytes, setup_);
    }
}

const std::string* RenderedTextStore::Find(const QByteArray& key) {
    const auto found = entries_.find(key.toStdString());
    if (found == entries_.end()) {
        return nullptr;
    }
    // After Save, lookups are still answered from memory but no longer mark their keys as used.
    if (!saved_) {
        used_.insert(found->first);
    }
    return &found->second;
}

void RenderedTextStore::Keep(const QByteArray& key, std::string value) {
    // After Save nothing new is stored, so the map stops growing.
    if (saved_) {
        return;
    }
    std::string name = key.toStdString();
    // A freshly kept entry counts as used, so Save writes it among the first.
    used_.insert(name);
    entries_.insert_or_assign(std::move(name), std::move(value));
    changed_ = true;
}

std::optional<TextSize> RenderedTextStore::FindSize(const QByteArray& key) {
    // The 'S' prefix keeps size keys apart from pixel keys built from the same bytes.
    const std::string* value = Find('S' + key);
    TextSize size;
    // A stored value of any other length is treated as a miss rather than read.
    if (value == nullptr || value->size() != sizeof size.Width + sizeof size.Height) {
        return std::nullopt;
    }
    std::memcpy(&size.Width, value->data(), sizeof size.Width);
    std::memcpy(&size.Height, value->data() + sizeof size.Width, sizeof size.Height);
    return size;
}

void RenderedTextStore::KeepSize(const QByteArray& key, TextSize size) {
    std::string value;
    Append(value, size.Width);
    Append(value, size.Height);
    Keep('S' + key, std::move(value));
}

QImage RenderedTextStore::FindPixels(const QByteArray& key) {
    const std::string* value = Find('P' + key);
    PixelsHeader header{};
    // A value shorter than the header, or one whose width, height or format is out of range, is a
    // miss; bounding the sides by kLargestPictureSide keeps a damaged header from asking for a
    // huge image.
    if (value == nullptr || value->size() < sizeof header) {
        return {};
    }
    std::memcpy(&header, value->data(), sizeof header);
    if (header.Width <= 0 || header.Width > kLargestPictureSide || header.Height <= 0 ||
        header.Height > kLargestPictureSide || header.Format <= QImage::Format_Invalid ||
        header.Format >= QImage::NImageFormats) {
        return {};
    }
    QImage pixels(header.Width, header.Height, static_cast<QImage::Format>(header.Format));
    // The stored bytes must match the image's own byte count exactly, line padding included,
    // before they are copied in; for example a 10×10 Format_ARGB32 image needs 400 bytes after the
    // header.
    if (pixels.isNull() ||
        value->size() - sizeof header != static_cast<std::size_t>(pixels.sizeInBytes())) {
        return {};
    }
    std::memcpy(pixels.bits(), value->data() + sizeof header, value->size() - sizeof header);
    return pixels;
}

void RenderedTextStore::KeepPixels(const QByteArray& key, const QImage& pixels) {
    // A null image is never stored, so a null result from FindPixels never comes from a stored
    // entry.
    if (pixels.isNull()) {
        return;
    }
    std::string value;
    // Width, height and format are written ahead of the bits, which are copied with each line's
    // padding as QImage lays them out.
    Append(value, PixelsHeader{pixels.width(), pixels.height(), pixels.format()});
    value.append(reinterpret_cast<const char*>(pixels.constBits()),
                 static_cast<std::size_t>(pixels.sizeInBytes()));
    Keep('P' + key, std::move(value));
}

void RenderedTextStore::Save() {
    // The flag is set even when nothing changed, so the write happens at most once and later Keep
    // calls stop recording.
    const bool changed = changed_ && !saved_;
    saved_ = true;
    if (!changed) {
        return;
    }
    std::vector<const decltype(entries_)::value_type*> order;
    for (const auto& entry : entries_) {
        order.push_back(&entry);
    }
    // Moves the entries used in this run ahead of the rest, keeping the map's iteration order
    // within each group.
    std::stable_partition(order.begin(), order.end(),
                          [this](const auto* entry) { return used_.contains(entry->first); });
    FileHeader header{};
    std::string bytes(sizeof header, '\0');  // the header once the body is known
    for (const auto* entry : order) {
        // The first entry that would pass the bound ends the write, and every entry after it is
        // left out too; because used entries come first, the older ones are the ones left out.
        if (bytes.size() + sizeof(EntryHeader) + entry->first.size() + entry->second.size() >
            kLargestFileBytes) {
            break;
        }
        Append(bytes, EntryHeader{static_cast<std::uint32_t>(entry->first.size()),
                                  static_cast<std::uint32_t>(entry->second.size())});
        bytes += entry->first;
        bytes += entry->second;
    }
    const std::string_view body = std::string_view(bytes).substr(sizeof header);
    std::memcpy(header.Magic, kMagic, sizeof kMagic);
    header.Setup = setup_;
    header.BodyHash = Hash(body);
    header.BodyBytes = body.size();
    // The header is filled in only now, over the placeholder bytes, because it carries the body's
    // hash and length.
    std::memcpy(bytes.data(), &header, sizeof header);
    std::error_code error;
    // A failure here is ignored, since a failed save only means measuring and drawing again at the
    // next start.
    std::filesystem::create_directories(file_.parent_path(), error);
    const std::string_view whole = bytes;
    ReplaceCacheFileContents(file_, {&whole, 1});
}

}  // namespace vocatra
