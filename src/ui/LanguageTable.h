#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "ui/Control.h"

namespace vocatra {

// One label entry of a language pack; each value only when given.
struct LanguageEntry {
    std::u16string Text;   // empty hides the label
    Colour ColorUp = 0;    // released or off
    Colour ColorDown = 0;  // pressed or on
    std::u16string FontName;
    std::int32_t FontSize = 0;  // points, before scaling for the screen
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Page = 0;
    bool HasColorUp = false;
    bool HasColorDown = false;
    bool HasFontName = false;
    bool HasFontSize = false;
    bool HasLeft = false;
    bool HasTop = false;
    bool HasWidth = false;
    bool HasHeight = false;
};

// The "GlobalFont" section: colours, face and size for labels that give none; -1 and the
// empty face mean not given.
struct GlobalFont {
    std::int64_t ColorUp = -1;
    std::int64_t ColorDown = -1;
    std::u16string Font;
    std::int32_t FontSize = -1;
};

struct LanguageTable {
    GlobalFont Global;
    std::map<std::u16string, LanguageEntry, std::less<>> Entries;

    // The entry of a key; a key the pack leaves out reads as an empty entry.
    const LanguageEntry& Entry(std::u16string_view key) const;
    LanguageEntry& MutableEntry(std::u16string_view key);
};

inline constexpr std::u16string_view kLanguageFileName = u"Language.ini";

// Reads "text,colour up,colour down,face,size,left,top,width,height,page". Integer items must
// be whole decimal integers; the error names the first one that is not.
Result<LanguageEntry> ParseLanguageEntry(std::u16string_view value, std::int32_t defaultPage,
                                         bool oldLayout);

// Reads "GlobalFont" and every entry key of a "Language.ini" in the key table's order into
// `table`, cleared first. A missing file leaves every entry empty; a bad integer stops the
// load at its key with an error naming the text.
Status LoadLanguage(const std::filesystem::path& languageFile, bool oldLayout,
                    LanguageTable& table);

}  // namespace vocatra
