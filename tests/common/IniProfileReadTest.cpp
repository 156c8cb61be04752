/*
 * Tests ReadIniString, the lookup of one value by section and key. It runs against one sample file
 * covering blanks, quotes, comments, duplicates and cutting. It then reads the same text in
 * several encodings and files with each kind of line end and malformed headers. Every miss reads
 * as an empty string, whether the file, the section or the key is missing or the path is a folder.
 */
#include <gtest/gtest.h>

#include "common/IniProfile.h"
#include "common/Text.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using test::TempFolder;
using test::WriteBytes;

// Holds every kind of line the reader must skip or read: a key before any header, padded names and
// values, quoted values, comment lines, a line without '=', repeated keys, and "[ main ]", which
// is a second [Main] because names compare without case or surrounding blanks.
constexpr std::string_view kSample =
    "top=before any section\n"
    "[Main]\n"
    "  Title  =   Vocatra Panel   \n"
    "Quoted=\"  padded  \"\n"
    "Single='one'\n"
    "Mismatched=\"left\n"
    "Inner=a \"b\" c\n"
    ";Hidden=comment\n"
    "  ; Indented=comment\n"
    "no equals sign here\n"
    "Dup=first\n"
    "Dup=second\n"
    "Empty=\n"
    "Long=abcdefghij\n"
    "[ main ]\n"
    "Title=second section\n"
    "Other=only in the second\n"
    "[Next]\n"
    "Dup=next section\n";

struct ReadCase {
    std::u16string_view section;
    std::u16string_view key;
    // The most characters kept; "Long" read with room 4 gives "abcd".
    std::size_t room;
    std::u16string_view expected;
};

TEST(ReadIniString, FollowsTheProfileRules) {
    TempFolder folder;
    WriteBytes(folder / "a.ini", kSample);
    const ReadCase cases[] = {
        {u"Main", u"Title", 255, u"Vocatra Panel"},      // blanks around names and value
        {u"MAIN", u"title", 255, u"Vocatra Panel"},      // case does not matter
        {u" Main ", u" Title ", 255, u"Vocatra Panel"},  // nor blanks around the asked names
        {u"Main", u"Quoted", 255, u"  padded  "},        // one pair of quotes removed
        {u"Main", u"Single", 255, u"one"},
        {u"Main", u"Mismatched", 255, u"\"left"},
        {u"Main", u"Inner", 255, u"a \"b\" c"},
        {u"Main", u";Hidden", 255, u""},  // comment lines hold no keys
        {u"Main", u"; Indented", 255, u""},
        {u"Main", u"no equals sign here", 255, u""},
        {u"Main", u"Dup", 255, u"first"},  // first duplicate key wins
        {u"Main", u"Other", 255, u""},     // first duplicate section wins
        {u"Main", u"Empty", 255, u""},
        {u"Main", u"Long", 4, u"abcd"},  // cut to the room given
        {u"Next", u"Dup", 255, u"next section"},
        {u"", u"top", 255, u""},  // keys before any section
        {u"Missing", u"Title", 255, u""},
        {u"Main", u"Missing", 255, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadIniString(folder / "a.ini", c.section, c.key, c.room), c.expected)
            << Utf16ToUtf8(c.section) << "/" << Utf16ToUtf8(c.key);
    }
    // A file that does not exist reads like a missing key.
    EXPECT_EQ(ReadIniString(folder / "missing.ini", u"Main", u"Title", 255), u"");
    // So does a path that names a folder.
    EXPECT_EQ(ReadIniString(folder.path(), u"Main", u"Title", 255), u"");  // a folder
}

TEST(ReadIniString, ReadsEveryEncodingAlike) {
    // CR LF line ends and characters outside ASCII, so each encoding must really be decoded and
    // not just passed through.
    const std::u16string text = u"[Lang]\r\nName = Fran\u00e7ais \u4e2d\u6587\r\n";
    const std::string utf8 = Utf16ToUtf8(text);
    struct EncodedCase {
        const char* name;
        std::string bytes;
    };
    const EncodedCase files[] = {
        {"plain UTF-8", utf8},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8},
        {"UTF-16LE", test::Utf16WithMark(text, false)},
        {"UTF-16BE", test::Utf16WithMark(text, true)},
    };
    TempFolder folder;
    for (const auto& file : files) {
        WriteBytes(folder / "lang.ini", file.bytes);
        EXPECT_EQ(ReadIniString(folder / "lang.ini", u"Lang", u"Name", 255),
                  u"Fran\u00e7ais \u4e2d\u6587")
            << file.name;
    }
    // The byte 0xE7 is not valid UTF-8, and the file reads as Latin-1, where it is ç.
    WriteBytes(folder / "latin1.ini",
               "[Lang]\nName=Fran\xE7"
               "ais\n");
    EXPECT_EQ(ReadIniString(folder / "latin1.ini", u"Lang", u"Name", 255), u"Fran\u00e7ais");
    // An odd trailing byte of a UTF-16 file is ignored, not read past.
    WriteBytes(folder / "odd.ini", test::Utf16WithMark(u"[A]\nk=v", false) + "\x41");
    // The added byte leaves an odd length; the last key still reads in full.
    EXPECT_EQ(ReadIniString(folder / "odd.ini", u"A", u"k", 255), u"v");
}

TEST(ReadIniString, EveryLineEndAndOnlyClosedHeadersCount) {
    struct Case {
        const char* name;
        std::string_view bytes;
        std::u16string_view section;
        std::u16string_view key;
        std::u16string_view expected;
    };
    // An unclosed header starts no section, so "z" after "[Open" still belongs to [A]. A header's
    // name runs to its last ']', so "[a]b]" names section "a]b".
    const Case cases[] = {
        {"CR LF", "[A]\r\nk=v\r\nz=1\r\n", u"A", u"k", u"v"},
        {"CR only", "[A]\rk=v\rz=1\r", u"A", u"z", u"1"},
        {"a stray CR before CR LF", "[A]\nk=v\r\r\nz=1\n", u"A", u"k", u"v"},
        {"mixed", "[A]\rk=v\nz=1\r\n", u"A", u"z", u"1"},
        {"an unclosed header is no section", "[A]\nk=v\n[Open\nz=1\n", u"A", u"z", u"1"},
        {"nothing under an unclosed header", "[A]\n[Open\nz=1\n", u"Open", u"z", u""},
        {"a header up to its last bracket", "[a]b]\nk=v\n", u"a]b", u"k", u"v"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / "f.ini", c.bytes);
        EXPECT_EQ(ReadIniString(folder / "f.ini", c.section, c.key, 255), c.expected);
    }
}

}  // namespace
}  // namespace vocatra
