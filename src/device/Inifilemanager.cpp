/*
 * Reads an INI file whole and parses it into sections. LoadFile reads the bytes. LoadBytes picks
 * the encoding from a byte-order mark, decodes to UTF-16 and splits the text into trimmed lines.
 * Parsing then runs in two passes: ParseSections groups lines under each header, and ParseEntries
 * splits each group into key/value pairs with an index of each key's first entry. The lookups
 * search Sections by exact name, and lines before the first header belong to no section.
 */
#include "device/Inifilemanager.h"

#include <new>
#include <optional>

#include "common/FileBytes.h"

namespace vocatra {
namespace {

struct Detected {
    TextEncoding encoding;
    std::size_t markLength;
};

// The UTF-32 LE mark begins with the UTF-16 LE mark, so it must be tested first: FF FE 00 00 gives
// Utf32Le, FF FE 41 00 gives Utf16Le.
Detected DetectEncoding(std::string_view b) {
    // The explicit length is needed because these marks hold NUL bytes, and a plain literal would
    // end at the first one.
    if (b.size() >= 4 && b.starts_with(std::string_view("\xFF\xFE\x00\x00", 4))) {
        return {TextEncoding::Utf32Le, 4};
    }
    if (b.size() >= 4 && b.starts_with(std::string_view("\x00\x00\xFE\xFF", 4))) {
        return {TextEncoding::Utf32Be, 4};
    }
    if (b.starts_with("\xEF\xBB\xBF")) {
        return {TextEncoding::Utf8, 3};
    }
    if (b.starts_with("\xFF\xFE")) {
        return {TextEncoding::Utf16Le, 2};
    }
    if (b.starts_with("\xFE\xFF")) {
        return {TextEncoding::Utf16Be, 2};
    }
    return {TextEncoding::Ansi, 0};
}

// Read as unsigned so comparisons with values above 0x7F hold.
unsigned char Byte(std::string_view b, std::size_t i) {
    return static_cast<unsigned char>(b[i]);
}

// All or nothing: any malformed sequence or code point above U+FFFF fails the decode.
std::optional<std::u16string> DecodeUtf8(std::string_view b) {
    std::u16string out;
    for (std::size_t pos = 0; pos < b.size();) {
        const unsigned char lead = Byte(b, pos);
        std::size_t length = 0;
        char32_t cp = 0;
        // The lead byte sets the sequence length and its payload bits; e.g. E2 82 AC gives length
        // 3 and cp 2, then (2<<6|2)<<6|0x2C = 0x20AC.
        if (lead < 0x80) {
            length = 1, cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, cp = lead & 0x07;
        } else if ((lead & 0xFC) == 0xF8) {
            length = 5, cp = lead & 0x03;
        } else if ((lead & 0xFE) == 0xFC) {
            length = 6, cp = lead & 0x01;
        } else {
            return std::nullopt;
        }
        // A sequence cut off by the end of the text fails the whole decode.
        if (pos + length > b.size()) {
            return std::nullopt;
        }
        for (std::size_t i = 1; i < length; ++i) {
            const unsigned char next = Byte(b, pos + i);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // No surrogate pairs are produced, so only one-unit code points come through.
        if (cp > 0xFFFF) {
            return std::nullopt;
        }
        out.push_back(static_cast<char16_t>(cp));
        pos += length;
    }
    return out;
}

std::optional<std::u16string> DecodeUtf32(std::string_view b, bool bigEndian) {
    // After the mark, the text must be whole four-byte units.
    if (b.size() % 4 != 0) {
        return std::nullopt;
    }
    std::u16string out;
    out.reserve(b.size() / 4);
    for (std::size_t i = 0; i < b.size(); i += 4) {
        const char32_t unit =
            bigEndian ? (char32_t(Byte(b, i)) << 24) | (char32_t(Byte(b, i + 1)) << 16) |
                            (char32_t(Byte(b, i + 2)) << 8) | Byte(b, i + 3)
                      : (char32_t(Byte(b, i + 3)) << 24) | (char32_t(Byte(b, i + 2)) << 16) |
                            (char32_t(Byte(b, i + 1)) << 8) | Byte(b, i);
        if (unit > 0xFFFF) {
            return std::nullopt;
        }
        out.push_back(static_cast<char16_t>(unit));
    }
    return out;
}

std::u16string DecodeUtf16(std::string_view b, bool bigEndian) {
    std::u16string out;
    out.reserve(b.size() / 2);
    // A final odd byte is dropped without failing.
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
        out.push_back(bigEndian ? char16_t((Byte(b, i) << 8) | Byte(b, i + 1))
                                : char16_t(Byte(b, i) | (Byte(b, i + 1) << 8)));
    }
    return out;
}

std::optional<std::u16string> Decode(std::string_view text, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return DecodeUtf8(text);
        case TextEncoding::Utf16Le:
            return DecodeUtf16(text, false);
        case TextEncoding::Utf16Be:
            return DecodeUtf16(text, true);
        case TextEncoding::Utf32Le:
            return DecodeUtf32(text, false);
        case TextEncoding::Utf32Be:
            return DecodeUtf32(text, true);
        case TextEncoding::Ansi:
            break;
    }
    // Bytes above 0x7F are taken as Latin-1; the files read here hold ASCII.
    std::u16string out(text.size(), u'\0');
    // Each byte becomes the code unit of the same value, e.g. 0xE9 gives U+00E9.
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[i] = Byte(text, i);
    }
    return out;
}

// Strips one unit value from both ends; callers nest calls, and order matters, as in SplitLines.
std::u16string_view TrimUnit(std::u16string_view s, char16_t unit) {
    while (!s.empty() && s.front() == unit) {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == unit) {
        s.remove_suffix(1);
    }
    return s;
}

// Cut at LF, drop empty pieces, then trim spaces and then CRs from each piece.
std::vector<std::u16string> SplitLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    std::size_t begin = 0;
    // The `<=` lets the piece after the last LF be handled; text ending in LF adds no empty piece
    // because end equals begin there.
    while (begin <= text.size()) {
        std::size_t end = text.find(u'\n', begin);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        if (end > begin) {
            // Spaces go first, then CRs: " a \r" becomes "a \r" and then "a ", so a space before
            // the CR stays. A piece of only spaces becomes an empty line that is kept.
            lines.emplace_back(TrimUnit(TrimUnit(text.substr(begin, end - begin), u' '), u'\r'));
        }
        begin = end + 1;
    }
    return lines;
}

bool IsHeader(std::u16string_view line) {
    // "[]" counts as a header with an empty name.
    return line.size() >= 2 && line.front() == u'[' && line.back() == u']';
}

bool IsSkipped(std::u16string_view line) {
    // A ";" comment is recognised only as the first character of a line.
    return line.empty() || line.front() == u';';
}

void ParseEntries(CIniSectionDefine& define) {
    for (const std::u16string& raw : define.RawLines) {
        const std::u16string_view line = TrimUnit(TrimUnit(TrimUnit(raw, u' '), u'\r'), u'\n');
        if (IsSkipped(line)) {
            continue;
        }
        // RawLines[0] is the header line, so this sets Section.Name before any entry.
        if (IsHeader(line)) {
            define.Section.Name = std::u16string(line.substr(1, line.size() - 2));
            continue;
        }
        // The first "=" splits the line: "a=b=c" gives key "a" and value "b=c", with no trimming
        // around it; a line starting with "=" has an empty key and is skipped.
        const std::size_t equals = line.find(u'=');
        if (equals == std::u16string_view::npos || equals == 0) {
            continue;
        }
        define.Section.Entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        // try_emplace leaves an existing key alone, so the index keeps each key's earliest entry.
        define.Section.FirstEntry.try_emplace(define.Section.Entries.back().first,
                                              define.Section.Entries.size() - 1);
    }
}

std::vector<std::unique_ptr<CIniSectionDefine>> ParseSections(
    const std::vector<std::u16string>& lines) {
    std::vector<std::unique_ptr<CIniSectionDefine>> sections;
    // Lines before the first header are dropped here because `sections` is still empty.
    for (const std::u16string& line : lines) {
        if (IsSkipped(line)) {
            continue;
        }
        if (IsHeader(line)) {
            auto define = std::make_unique<CIniSectionDefine>();
            // The name is the text between the brackets, untrimmed: "[ x ]" gives " x ".
            define->Name = line.substr(1, line.size() - 2);
            define->RawLines.push_back(line);
            sections.push_back(std::move(define));
        } else if (!sections.empty()) {
            sections.back()->RawLines.push_back(line);
        }
    }
    for (auto& define : sections) {
        ParseEntries(*define);
    }
    return sections;
}

}  // namespace

int CIniMgr::LoadFile(const std::filesystem::path& path) {
    // FilePath is set even when reading fails, and statuses 1 to 4 return before Lines and
    // Sections are cleared, so they keep the previous file's contents.
    FilePath = path;
    std::string buffer;
    switch (ReadFileBytes(path, buffer)) {
        case ReadFileStatus::Ok:
            break;
        case ReadFileStatus::CannotOpen:
            return 1;
        case ReadFileStatus::CannotMeasure:
            return 2;
        case ReadFileStatus::TooLarge:
            return 3;
        case ReadFileStatus::ReadFailed:
            return 4;
    }
    return LoadBytes(buffer);
}

int CIniMgr::LoadBytes(std::string_view bytes) {
    Lines.clear();
    Sections.clear();
    const Detected detected = DetectEncoding(bytes);
    Encoding = detected.encoding;
    try {
        // The mark's bytes are cut before decoding; Ansi has none to cut.
        const auto text = Decode(bytes.substr(detected.markLength), Encoding);
        if (!text) {
            return 5;
        }
        Lines = SplitLines(*text);
    } catch (const std::bad_alloc&) {
        Lines.clear();
        return 5;
    }
    try {
        Sections = ParseSections(Lines);
    } catch (const std::bad_alloc&) {
        Sections.clear();
        return 6;
    }
    return 0;
}

const CIniSectionDefine* CIniMgr::FindSection(std::u16string_view name) const {
    // Linear search; with two sections of the same name the first one wins.
    for (const auto& define : Sections) {
        if (define->Name == name) {
            return define.get();
        }
    }
    return nullptr;
}

bool CIniMgr::HasSection(std::u16string_view name) const {
    return FindSection(name) != nullptr;
}

void CIniMgr::GetKeyNames(std::u16string_view section, std::vector<std::u16string>& list) const {
    const CIniSectionDefine* define = FindSection(section);
    if (define == nullptr) {
        return;
    }
    // The list is cleared only once the section is known to exist.
    list.clear();
    for (const auto& entry : define->Section.Entries) {
        list.push_back(entry.first);
    }
}

std::u16string CIniMgr::GetValue(std::u16string_view section, std::u16string_view key) const {
    // An empty key answers an empty string, the same as a missing key or an empty value.
    if (key.empty()) {
        return {};
    }
    if (const CIniSectionDefine* define = FindSection(section)) {
        const auto found = define->Section.FirstEntry.find(std::u16string(key));
        if (found != define->Section.FirstEntry.end()) {
            return define->Section.Entries[found->second].second;
        }
    }
    return {};
}

}  // namespace vocatra
