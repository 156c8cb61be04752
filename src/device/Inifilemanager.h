#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vocatra {

// The byte-order marks the reader recognises; a file without one is Ansi.
enum class TextEncoding { Ansi = 0, Utf8 = 1, Utf16Le = 2, Utf16Be = 3, Utf32Le = 4, Utf32Be = 5 };

struct CIniSection {
    std::u16string Name;
    std::vector<std::pair<std::u16string, std::u16string>> Entries;  // file order, duplicates kept
    // Each key's first entry, so that looking every key up stays linear in the section's size.
    std::unordered_map<std::u16string, std::size_t> FirstEntry;
};

struct CIniSectionDefine {
    std::u16string Name;
    CIniSection Section;
    std::vector<std::u16string> RawLines;  // the header line, then every line of the section
};

// Reads a whole INI file and answers lookups with exact, case-sensitive names. Unlike the
// profile functions it keeps every entry, duplicates included, and does not trim around "=".
class CIniMgr {
  public:
    // 0 loaded; 1 cannot open; 2 length unknown; 3 no memory for the buffer (or the file is
    // larger than a text file may be); 4 read failed; 5 decoding failed; 6 no memory for sections.
    int LoadFile(const std::filesystem::path& path);
    // The decoding and parsing steps of LoadFile, on bytes already read: 0, 5 or 6.
    int LoadBytes(std::string_view bytes);

    bool HasSection(std::u16string_view name) const;
    // Leaves `list` as it was when no such section exists.
    void GetKeyNames(std::u16string_view section, std::vector<std::u16string>& list) const;
    std::u16string GetValue(std::u16string_view section, std::u16string_view key) const;

    TextEncoding Encoding = TextEncoding::Ansi;
    std::filesystem::path FilePath;
    std::vector<std::u16string> Lines;
    std::vector<std::unique_ptr<CIniSectionDefine>> Sections;

  private:
    const CIniSectionDefine* FindSection(std::u16string_view name) const;
};

}  // namespace vocatra
