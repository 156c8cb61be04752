/*
 * Converts text between UTF-8, UTF-16, Latin-1 and filesystem paths, and offers small helpers for
 * INI names and messages. Utf8ToUtf16 and IsValidUtf8 share DecodeUtf8At, so bytes that
 * IsValidUtf8 accepts convert without any U+FFFD. Encoding goes through AppendUtf8 and
 * AppendUtf16, which expect valid code points.
 */
#include "common/Text.h"

namespace vocatra {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at `pos`; returns false for a malformed one.
bool DecodeUtf8At(std::string_view text, std::size_t& pos, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return false;
    }
    if (pos + length > text.size()) {
        return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // This rejects overlong forms (C0 80 decodes to 0, below min 0x80), surrogate values and
    // anything past U+10FFFF.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return false;
    }
    // pos moves only on success; on failure the caller advances it itself.
    pos += length;
    return true;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    // Above the BMP the code point becomes a surrogate pair: U+1F600 leaves 0xF600 after the
    // subtraction, giving D83D then DE00.
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

char16_t AsciiUpper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        if (!DecodeUtf8At(text, pos, cp)) {
            cp = kReplacement;
            // Each rejected byte gives one U+FFFD: a text ending in E2 82 gives two, since 82
            // cannot start a sequence either.
            ++pos;
        }
        AppendUtf16(out, cp);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate pairs only with a low one right after it, so D83D DE00 becomes 0x1F600.
        // A lone or reversed surrogate becomes U+FFFD, so AppendUtf8 never gets a surrogate.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::u16string Latin1ToUtf16(std::string_view text) {
    std::u16string out(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast through unsigned char matters: a byte such as 0xE9 held in a signed char would
        // otherwise widen to 0xFFE9.
        out[i] = static_cast<unsigned char>(text[i]);
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        if (!DecodeUtf8At(text, pos, cp)) {
            return false;
        }
    }
    return true;
}

// Through UTF-8 as char8_t, which a path takes as UTF-8 on every system (plain char would be
// the local code page on Windows).
std::filesystem::path ToPath(std::u16string_view text) {
    const std::string utf8 = Utf16ToUtf8(text);
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::u16string FromPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return Utf8ToUtf16(std::string(utf8.begin(), utf8.end()));
}

std::size_t FolderPartLength(std::u16string_view path) {
    // The filename is cut from the end: "a/b.ini" gives 7 - 5 = 2. A path ending in a separator
    // has an empty filename, so its whole length counts.
    return path.size() - FromPath(ToPath(path).filename()).size();
}

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) {
            return false;
        }
    }
    return true;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::u16string CutTo(std::u16string_view text, std::size_t room) {
    return std::u16string(text.substr(0, room));
}

std::u16string FillPlaces(std::u16string_view text,
                          std::initializer_list<std::u16string_view> values) {
    std::u16string out;
    if (text.empty()) {
        for (const std::u16string_view value : values) {
            out += (out.empty() ? u"" : u": ") + std::u16string(value);
        }
        return out;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "%" followed by a digit n from 1 picks the nth value and skips both characters, so "%2
        // of %1" with "a", "b" gives "b of a". Any other character, or a "%" whose number is
        // beyond the values, is copied as is.
        const std::size_t place = i + 1 < text.size() && text[i] == u'%' ? text[i + 1] - u'1' : 9;
        if (place < values.size()) {
            out += *(values.begin() + place);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace vocatra
