#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/FileBytes.h"
#include "common/Result.h"

namespace vocatra {

// One key to set in an INI file.
struct IniEntry {
    std::u16string_view Section;
    std::u16string_view Key;
    std::u16string Text;
};

// An INI file as the profile functions see it: its bytes kept as they are, its lines decoded
// for lookups. Reading follows the usual profile rules (names match without regard to case,
// blanks around names and values are dropped, one pair of matching quotes around a value is
// removed, ";" starts a comment line, the first of duplicate sections and keys wins). Files with
// a UTF-8 or UTF-16 byte-order mark are read as well as plain ones; a plain file is UTF-8, or
// Latin-1 when it is not valid UTF-8.
class IniDocument {
  public:
    enum class Encoding { Plain, Utf8Bom, Utf16Le, Utf16Be };

    struct Line {
        std::size_t begin = 0;    // byte offset of the line's first byte
        std::size_t end = 0;      // byte offset after its content (before CR LF or LF)
        std::size_t next = 0;     // byte offset after its line break
        bool terminated = false;  // ends with LF (the last line of a file may not)
        std::u16string text;      // decoded content without the line break
    };

    // A missing file gives an empty document; another read failure gives its reason, for a
    // message that names the file: "it is larger than 16 MB", "Permission denied".
    static Result<IniDocument> Load(const std::filesystem::path& path);
    static IniDocument FromBytes(std::string bytes);

    // The value, cut to `room` characters; empty when the section or key is missing.
    std::u16string Read(std::u16string_view section, std::u16string_view key,
                        std::size_t room) const;

    // True when a section of that name is there, with or without keys.
    bool HasSection(std::u16string_view section) const;

    // Sets keys as one after the other would be set: each replaces its line in place, or is
    // added at the end of its section, or in its section added at the end of the file; a key
    // given twice takes the later value. Every other byte of the file stays as it was. One pass
    // over the file, however many keys.
    void Write(std::span<const IniEntry> entries);

    const std::string& bytes() const { return bytes_; }
    Encoding encoding() const { return encoding_; }
    const std::vector<Line>& lines() const { return lines_; }

  private:
    struct Location {
        std::optional<std::size_t> header;    // the first matching section's header line
        std::optional<std::size_t> key;       // the first matching key line in it
        std::optional<std::size_t> lastUsed;  // its last non-blank line
    };

    Location Find(std::u16string_view section, std::u16string_view key) const;
    void Parse();
    std::string Encode(std::u16string_view text) const;
    std::string LineBreak() const;
    std::size_t ContentOffset() const;

    std::string bytes_;
    Encoding encoding_ = Encoding::Plain;
    bool plainIsUtf8_ = true;
    std::vector<Line> lines_;
};

}  // namespace vocatra
