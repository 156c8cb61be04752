/*
 * Keeps an INI file as its original bytes and edits it in place, leaving untouched lines byte for
 * byte. FromBytes settles the encoding from a byte order mark, or for plain bytes from whether
 * they are valid UTF-8 (otherwise Latin-1). Parse then splits the bytes into lines that hold byte
 * offsets and decoded text. Find and Read look keys up case-insensitively in the first section of
 * a name. Write replaces the lines of given keys, adds missing keys after their section's last
 * used line and missing sections at the end, in the file's own encoding and line break style, and
 * reparses, since lines_ points into bytes_.
 */
#include "common/IniDocument.h"

#include <algorithm>

#include "common/Text.h"

namespace vocatra {
namespace {

// Only ';' starts a comment; a line beginning with '#' is read as an ordinary line.
bool IsCommentOrBlank(std::u16string_view trimmed) {
    return trimmed.empty() || trimmed.front() == u';';
}

// The name inside "[...]" of a trimmed header line, or nothing for any other line.
// A header names its section up to its last "]"; without one the line is no header at all,
// and the keys after it stay in the section before.
std::optional<std::u16string_view> SectionName(std::u16string_view trimmed) {
    if (trimmed.empty() || trimmed.front() != u'[') {
        return std::nullopt;
    }
    // The last ']' closes the name, so "[a]b]" names "a]b" and "[ x ] ; note" names "x".
    const auto close = trimmed.rfind(u']');
    if (close == std::u16string_view::npos || close == 0) {
        return std::nullopt;
    }
    return TrimBlanks(trimmed.substr(1, close - 1));
}

// Only a matching pair is removed: 'a' gives a, while a value opened with one kind of quote and
// closed with the other stays as it is.
std::u16string_view Unquote(std::u16string_view value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

Result<IniDocument> IniDocument::Load(const std::filesystem::path& path) {
    std::string bytes;
    int systemError = 0;
    ReadFileStatus read = ReadFileBytes(path, bytes, &systemError);
    if (read == ReadFileStatus::CannotOpen) {
        // A missing file reads as an empty one; a link loop or a refused folder is no absence.
        std::error_code error;
        // Only a cleanly absent file becomes an empty document; a path whose existence cannot be
        // checked, or one that exists but cannot be opened, stays a failure.
        if (!std::filesystem::exists(path, error) && !error) {
            read = ReadFileStatus::Ok;
        }
    }
    if (read != ReadFileStatus::Ok) {
        return Error{ReadFailureText(read, systemError)};
    }
    return FromBytes(std::move(bytes));
}

IniDocument IniDocument::FromBytes(std::string bytes) {
    IniDocument document;
    document.bytes_ = std::move(bytes);
    const std::string_view b = document.bytes_;
    // The UTF-8 mark is tested first; the two UTF-16 marks differ in their first byte, so their
    // order does not matter.
    if (b.starts_with("\xEF\xBB\xBF")) {
        document.encoding_ = Encoding::Utf8Bom;
    } else if (b.starts_with("\xFF\xFE")) {
        document.encoding_ = Encoding::Utf16Le;
    } else if (b.starts_with("\xFE\xFF")) {
        document.encoding_ = Encoding::Utf16Be;
    } else {
        // Plain bytes are decoded as UTF-8 only when the whole file is valid UTF-8; otherwise each
        // byte is Latin-1, and Encode writes back the same way.
        document.plainIsUtf8_ = IsValidUtf8(b);
    }
    document.Parse();
    return document;
}

std::size_t IniDocument::ContentOffset() const {
    switch (encoding_) {
        case Encoding::Utf8Bom:
            return 3;
        case Encoding::Utf16Le:
        case Encoding::Utf16Be:
            return 2;
        case Encoding::Plain:
            break;
    }
    return 0;
}

void IniDocument::Parse() {
    lines_.clear();
    const bool wide = encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be;
    const std::size_t width = wide ? 2 : 1;
    // The code unit at a byte offset: one byte for 8-bit text, or two bytes joined in the file's
    // order, so bytes 41 00 give 0x0041 in little-endian.
    const auto unitAt = [&](std::size_t at) -> char16_t {
        const auto b0 = static_cast<unsigned char>(bytes_[at]);
        if (!wide) {
            return b0;
        }
        const auto b1 = static_cast<unsigned char>(bytes_[at + 1]);
        return encoding_ == Encoding::Utf16Le ? char16_t(b0 | (b1 << 8)) : char16_t((b0 << 8) | b1);
    };
    // Drops a trailing half unit: a UTF-16 file of 9 bytes has 7 after its mark, 7 % 2 = 1, so
    // usable is 8 and the last byte is never read as text.
    const std::size_t usable = bytes_.size() - (bytes_.size() - ContentOffset()) % width;

    // CR LF, LF and a lone CR each end a line, as editors of every system write them.
    std::size_t begin = ContentOffset();
    // A break at the very end opens no empty last line, and an empty file yields no lines.
    while (begin < usable) {
        std::size_t at = begin;
        while (at < usable && unitAt(at) != u'\n' && unitAt(at) != u'\r') {
            at += width;
        }
        Line line;
        line.begin = begin;
        line.end = at;
        line.terminated = at < usable;
        // CR then LF is one two-unit break; a CR at the last usable unit, or before anything other
        // than LF, ends its line alone.
        const bool crlf = line.terminated && unitAt(at) == u'\r' && at + width < usable &&
                          unitAt(at + width) == u'\n';
        line.next = !line.terminated ? usable : at + (crlf ? 2 : 1) * width;
        if (wide) {
            for (std::size_t i = line.begin; i < line.end; i += width) {
                line.text.push_back(unitAt(i));
            }
        } else {
            const std::string_view raw(bytes_.data() + line.begin, line.end - line.begin);
            // Lines can be decoded one by one because CR and LF bytes never occur inside a
            // multi-byte UTF-8 sequence.
            line.text = (encoding_ == Encoding::Utf8Bom || plainIsUtf8_) ? Utf8ToUtf16(raw)
                                                                         : Latin1ToUtf16(raw);
        }
        lines_.push_back(std::move(line));
        begin = lines_.back().next;
    }
}

IniDocument::Location IniDocument::Find(std::u16string_view section,
                                        std::u16string_view key) const {
    Location found;
    bool inside = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::u16string_view trimmed = TrimBlanks(lines_[i].text);
        if (const auto name = SectionName(trimmed)) {
            // Only the first section of a name counts: a later header of the same name ends the
            // search instead of extending it.
            if (found.header) {
                break;  // the first section of that name has ended
            }
            inside = EqualsIgnoreCase(*name, TrimBlanks(section));
            if (inside) {
                found.header = i;
                found.lastUsed = i;
            }
            continue;
        }
        if (!inside || IsCommentOrBlank(trimmed)) {
            continue;
        }
        // lastUsed ends as the header or the section's last non-comment, non-blank line, where
        // Write adds keys.
        found.lastUsed = i;
        const auto equals = trimmed.find(u'=');
        // The first matching key wins; a line without '=' counts as used but never matches.
        if (!found.key && equals != std::u16string_view::npos &&
            EqualsIgnoreCase(TrimBlanks(trimmed.substr(0, equals)), TrimBlanks(key))) {
            found.key = i;
        }
    }
    return found;
}

bool IniDocument::HasSection(std::u16string_view section) const {
    return Find(section, {}).header.has_value();
}

std::u16string IniDocument::Read(std::u16string_view section, std::u16string_view key,
                                 std::size_t room) const {
    const Location found = Find(section, key);
    if (!found.key) {
        return {};
    }
    const std::u16string_view trimmed = TrimBlanks(lines_[*found.key].text);
    // The value starts after the first '=', so "Path=a=b" gives "a=b", and ` Skin = "Dark" ` gives
    // Dark before CutTo applies room.
    const std::u16string_view value = TrimBlanks(trimmed.substr(trimmed.find(u'=') + 1));
    return CutTo(Unquote(value), room);
}

std::string IniDocument::Encode(std::u16string_view text) const {
    std::string out;
    switch (encoding_) {
        case Encoding::Utf16Le:
        case Encoding::Utf16Be:
            for (const char16_t unit : text) {
                // Each code unit becomes two bytes in the file's order; surrogate pairs pass
                // through unit by unit.
                const char low = static_cast<char>(unit & 0xFF);
                const char high = static_cast<char>(unit >> 8);
                out += encoding_ == Encoding::Utf16Le ? std::string{low, high}
                                                      : std::string{high, low};
            }
            return out;
        case Encoding::Plain:
            if (!plainIsUtf8_) {
                for (const char16_t unit : text) {
                    // Units up to 0xFF go out as single Latin-1 bytes; any other character is
                    // written as '?'.
                    out.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
                }
                return out;
            }
            [[fallthrough]];
        case Encoding::Utf8Bom:
            break;
    }
    return Utf16ToUtf8(text);
}

std::string IniDocument::LineBreak() const {
    for (const Line& line : lines_) {
        if (line.terminated) {
            // The first line break of the file sets the style: CR LF, LF or CR.
            const std::size_t breakBytes = line.next - line.end;
            // CR LF is two units, 4 bytes in UTF-16 or 2 in 8-bit text; a one-unit break is told
            // CR or LF by comparing its bytes.
            if (breakBytes == 2 * Encode(u"\n").size()) {
                return Encode(u"\r\n");
            }
            return bytes_.compare(line.end, breakBytes, Encode(u"\r")) == 0 ? Encode(u"\r")
                                                                            : Encode(u"\n");
        }
    }
    return Encode(u"\n");
}

namespace {

// The keys one section takes, in the order first given.
struct SectionPlan {
    std::u16string_view Name;  // as first given, for a header to add
    // The first header of this name, or none when the section must be added at the end.
    std::optional<std::size_t> Header;
    // The header or the section's last non-comment, non-blank line; missing keys are added after
    // it.
    std::optional<std::size_t> LastUsed;
    std::vector<const IniEntry*> Entries;  // the last of each key
    // Parallel to Entries: the line of each key's first occurrence, or none when it must be added.
    std::vector<std::optional<std::size_t>> KeyLines;
};

// Entries are grouped case-insensitively: (A,x=1), (B,y=2), (a,x=3) give plans A [x=3] and B
// [y=2]; a repeated key keeps its first place but takes the last value.
std::vector<SectionPlan> PlanSections(std::span<const IniEntry> entries) {
    std::vector<SectionPlan> plans;
    for (const IniEntry& entry : entries) {
        auto plan = std::find_if(plans.begin(), plans.end(), [&entry](const SectionPlan& p) {
            return EqualsIgnoreCase(TrimBlanks(p.Name), TrimBlanks(entry.Section));
        });
        if (plan == plans.end()) {
            plan = plans.insert(plans.end(), SectionPlan{});
            plan->Name = entry.Section;
        }
        auto same = std::find_if(plan->Entries.begin(), plan->Entries.end(), [&entry](auto* e) {
            return EqualsIgnoreCase(TrimBlanks(e->Key), TrimBlanks(entry.Key));
        });
        if (same != plan->Entries.end()) {
            *same = &entry;
        } else {
            plan->Entries.push_back(&entry);
            plan->KeyLines.emplace_back();
        }
    }
    return plans;
}

}  // namespace

void IniDocument::Write(std::span<const IniEntry> entries) {
    std::vector<SectionPlan> plans = PlanSections(entries);

    // Where each section and key stands: only the first section of a name counts, and in it
    // the first line of each key.
    SectionPlan* inside = nullptr;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::u16string_view trimmed = TrimBlanks(lines_[i].text);
        if (const auto name = SectionName(trimmed)) {
            // Each header resets inside, so a later section with an already found name is not
            // matched and its keys are left as they are.
            inside = nullptr;
            for (SectionPlan& plan : plans) {
                if (!plan.Header && EqualsIgnoreCase(*name, TrimBlanks(plan.Name))) {
                    plan.Header = plan.LastUsed = i;
                    inside = &plan;
                }
            }
            continue;
        }
        if (inside == nullptr || IsCommentOrBlank(trimmed)) {
            continue;
        }
        inside->LastUsed = i;
        const auto equals = trimmed.find(u'=');
        if (equals == std::u16string_view::npos) {
            continue;
        }
        const std::u16string_view key = TrimBlanks(trimmed.substr(0, equals));
        for (std::size_t k = 0; k < inside->Entries.size(); ++k) {
            if (!inside->KeyLines[k] &&
                EqualsIgnoreCase(key, TrimBlanks(inside->Entries[k]->Key))) {
                inside->KeyLines[k] = i;
                break;
            }
        }
    }

    const std::string lineBreak = LineBreak();
    const auto entryLine = [this](const IniEntry& entry) {
        return Encode(std::u16string(entry.Key) + u"=" + entry.Text);
    };
    // Per line: which entry replaces it, and which section's missing keys follow it.
    std::vector<const IniEntry*> replacing(lines_.size(), nullptr);
    std::vector<const SectionPlan*> addingAfter(lines_.size(), nullptr);
    for (const SectionPlan& plan : plans) {
        for (std::size_t k = 0; k < plan.Entries.size(); ++k) {
            if (plan.KeyLines[k]) {
                replacing[*plan.KeyLines[k]] = plan.Entries[k];
            }
        }
        if (plan.LastUsed) {
            addingAfter[*plan.LastUsed] = &plan;
        }
    }
    const auto missing = [](const SectionPlan& plan) {
        return std::any_of(plan.KeyLines.begin(), plan.KeyLines.end(),
                           [](const auto& line) { return !line; });
    };
    const auto addMissing = [&](const SectionPlan& plan, std::string& out) {
        for (std::size_t k = 0; k < plan.Entries.size(); ++k) {
            if (!plan.KeyLines[k]) {
                out += entryLine(*plan.Entries[k]) + lineBreak;
            }
        }
    };

    // The byte order mark is copied unchanged, with room reserved for the old bytes plus a guess
    // per entry.
    std::string out(bytes_, 0, ContentOffset());
    out.reserve(bytes_.size() + 64 * entries.size());
    bool open = false;  // the text so far ends in a line without its break
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (replacing[i] != nullptr) {
            // A replaced line becomes "Key=Text" with the key as given, dropping its old spacing
            // and anything after the value, but keeps its original break bytes.
            out += entryLine(*replacing[i]);
            out.append(bytes_, line.end, line.next - line.end);
        } else {
            out.append(bytes_, line.begin, line.next - line.begin);
        }
        open = !line.terminated;
        if (addingAfter[i] != nullptr && missing(*addingAfter[i])) {
            // An unterminated last line first gets a break, so a new key does not join its text.
            out += open ? lineBreak : std::string();
            addMissing(*addingAfter[i], out);
            open = false;
        }
    }
    for (const SectionPlan& plan : plans) {
        // Sections never found get a header and all their keys at the end, in the order first
        // given.
        if (!plan.Header) {
            out += (open ? lineBreak : std::string()) +
                   Encode(u"[" + std::u16string(plan.Name) + u"]") + lineBreak;
            addMissing(plan, out);
            open = false;
        }
    }
    // After the last whole line: a stray odd byte of a UTF-16 file stays at the very end.
    const std::size_t end = lines_.empty() ? ContentOffset() : lines_.back().next;
    out.append(bytes_, end);
    bytes_ = std::move(out);
    // Parse rebuilds lines_ so that its offsets point into the new bytes.
    Parse();
}

}  // namespace vocatra
