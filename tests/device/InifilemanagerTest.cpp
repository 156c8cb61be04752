/*
 * Tests CIniMgr's loading of a settings file. The encoding is detected from a byte-order mark and
 * the text is decoded to UTF-16, then split into sections of key=value entries that are read back
 * by exact lookup. LoadFile returns 0 on success. It returns 1 to 3 when the file cannot be read,
 * keeping the earlier sections, and 5 when decoding fails, leaving none.
 */
#include "device/Inifilemanager.h"

#include <gtest/gtest.h>

#include "common/Text.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using test::TempFolder;
using test::WriteBytes;

using Keys = std::vector<std::u16string>;

// Widens each UTF-16 unit to four bytes after the mark, e.g. U+00E9 big-endian becomes 00 00 00
// E9; this holds only for text without surrogate pairs.
std::string Utf32WithMark(std::u16string_view text, bool bigEndian) {
    std::string out =
        bigEndian ? std::string("\x00\x00\xFE\xFF", 4) : std::string("\xFF\xFE\x00\x00", 4);
    for (const char16_t unit : text) {
        const char b0 = static_cast<char>(unit & 0xFF);
        const char b1 = static_cast<char>(unit >> 8);
        out += bigEndian ? std::string{'\0', '\0', b1, b0} : std::string{b0, b1, '\0', '\0'};
    }
    return out;
}

class CIniMgrTest : public testing::Test {
  protected:
    int Load(std::string_view bytes) {
        WriteBytes(folder_ / "list.cfg", bytes);
        return reader_.LoadFile(folder_ / "list.cfg");
    }

    TempFolder folder_;
    CIniMgr reader_;
};

TEST_F(CIniMgrTest, DecodesAllSixEncodingsToTheSameEntries) {
    const std::u16string text = u"[USB_VID_PID]\r\nA=caf\u00e9\r\n";
    struct EncodedCase {
        std::string bytes;
        TextEncoding encoding;
    };
    // Only the Ansi case has no mark, and it carries é as the single byte 0xE9, yet it must give
    // the same value as the others.
    const EncodedCase cases[] = {
        {"[USB_VID_PID]\r\nA=caf\xE9\r\n", TextEncoding::Ansi},
        {"\xEF\xBB\xBF" + Utf16ToUtf8(text), TextEncoding::Utf8},
        {test::Utf16WithMark(text, false), TextEncoding::Utf16Le},
        {test::Utf16WithMark(text, true), TextEncoding::Utf16Be},
        {Utf32WithMark(text, false), TextEncoding::Utf32Le},
        {Utf32WithMark(text, true), TextEncoding::Utf32Be},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Load(c.bytes), 0) << static_cast<int>(c.encoding);
        EXPECT_EQ(reader_.Encoding, c.encoding);
        EXPECT_EQ(reader_.GetValue(u"USB_VID_PID", u"A"), u"caf\u00e9");
    }
}

// Each line splits at its first '=', so 'two=a=b' has value 'a=b', and keys and values keep their
// inner spaces. Comment lines, an empty key, a line without '=' and anything above the first
// section add no entry. Duplicates stay in order and GetValue returns the first. A repeated [S]
// makes a second section that lookups of S never reach.
TEST_F(CIniMgrTest, KeepsEntriesAsTheyStandWithExactLookups) {
    ASSERT_EQ(Load("top=above any section\n"
                   "[S]\n"
                   "   key = value   \r\n"
                   "two=a=b\n"
                   "dup=first\n"
                   ";comment=x\n"
                   "=no key\n"
                   "no equals\n"
                   "dup=second\n"
                   "[S]\n"
                   "later=hidden\n"),
              0);
    Keys keys;
    reader_.GetKeyNames(u"S", keys);
    EXPECT_EQ(keys, (Keys{u"key ", u"two", u"dup", u"dup"}));
    EXPECT_EQ(reader_.GetValue(u"S", u"key "), u" value");  // the line lost its outer spaces only
    EXPECT_EQ(reader_.GetValue(u"S", u"two"), u"a=b");
    EXPECT_EQ(reader_.GetValue(u"S", u"dup"), u"first");
    EXPECT_EQ(reader_.GetValue(u"S", u"later"), u"");
    EXPECT_EQ(reader_.GetValue(u"s", u"two"), u"");  // case-sensitive
    EXPECT_EQ(reader_.GetValue(u"S", u"TWO"), u"");
    EXPECT_EQ(reader_.GetValue(u"S", u""), u"");
    EXPECT_TRUE(reader_.HasSection(u"S"));
    EXPECT_FALSE(reader_.HasSection(u""));
    EXPECT_EQ(reader_.Sections.size(), 2u);

    // An unknown section leaves the caller's vector as it was rather than clearing it.
    Keys untouched{u"kept"};
    reader_.GetKeyNames(u"Missing", untouched);
    EXPECT_EQ(untouched, Keys{u"kept"});
}

TEST_F(CIniMgrTest, LineEndingsDoNotChangeTheEntries) {
    // Compares the first section's whole entry list, so the blank line must add nothing under
    // either line ending.
    const auto entries = [this] { return reader_.Sections.at(0)->Section.Entries; };
    ASSERT_EQ(Load("[S]\r\na=1\r\n\r\nb=2\r\n"), 0);
    const auto crlf = entries();
    ASSERT_EQ(Load("[S]\na=1\n\nb=2\n"), 0);
    EXPECT_EQ(entries(), crlf);
    EXPECT_EQ(reader_.GetValue(u"S", u"b"), u"2");
}

// A good load precedes each case, showing that status 5 discards the earlier sections. Decoding
// stops at the Basic Multilingual Plane, so a four-byte UTF-8 sequence or a UTF-32 unit of 0x10000
// fails.
TEST_F(CIniMgrTest, FailedDecodingLeavesNoSections) {
    const std::string cases[] = {
        "\xEF\xBB\xBF[S]\na=\xF0\x9F\x8E\xB5\n",  // outside the Basic Multilingual Plane
        "\xEF\xBB\xBF[S]\na=\xC3",                // cut off by the end
        "\xEF\xBB\xBF[S]\na=\x80\n",              // continuation byte as lead
        "\xEF\xBB\xBF[S]\na=\xC3\x41\n",          // lead without its continuation
        "\xEF\xBB\xBF\xFE",
        std::string("\xFF\xFE\x00\x00[\x00\x00\x00S", 9),    // UTF-32 of odd length
        std::string("\xFF\xFE\x00\x00\x00\x00\x01\x00", 8),  // UTF-32 unit above 0xFFFF
        std::string("\x00\x00\xFE\xFF\x00\x00\x00", 7),
    };
    for (const auto& bytes : cases) {
        ASSERT_EQ(Load("[Old]\nk=v\n"), 0);
        EXPECT_EQ(Load(bytes), 5);
        EXPECT_FALSE(reader_.HasSection(u"Old"));
        EXPECT_TRUE(reader_.Sections.empty());
    }
    // C3 A9 decodes to U+00E9 and E0 A0 80 to U+0800.
    ASSERT_EQ(Load("\xEF\xBB\xBF[S]\na=\xC3\xA9\xE0\xA0\x80\n"), 0);  // overlong-free BMP text
    EXPECT_EQ(reader_.GetValue(u"S", u"a"), u"\u00e9\u0800");
}

// None of statuses 1, 2 or 3 touches the loaded sections, though FilePath follows the last path
// asked for.
TEST_F(CIniMgrTest, FailuresBeforeReadingKeepThePreviousContent) {
    ASSERT_EQ(Load("[Old]\nk=v\n"), 0);
    EXPECT_EQ(reader_.LoadFile(folder_ / "missing.cfg"), 1);
    EXPECT_EQ(reader_.LoadFile(folder_.path()), 2);  // a folder has no length to read
    const auto huge = folder_ / "huge.cfg";
    WriteBytes(huge, "");
    std::filesystem::resize_file(huge, 17 * 1024 * 1024);
    EXPECT_EQ(reader_.LoadFile(huge), 3);
    EXPECT_EQ(reader_.GetValue(u"Old", u"k"), u"v");
    EXPECT_EQ(reader_.FilePath, huge);
}

// Too few bytes for any mark count as Ansi, and a lone '[' opens no section.
TEST_F(CIniMgrTest, EmptyAndTinyFilesAreAnsi) {
    for (const std::string& bytes : {std::string(), std::string("\xFF"), std::string("[")}) {
        EXPECT_EQ(Load(bytes), 0);
        EXPECT_EQ(reader_.Encoding, TextEncoding::Ansi);
        EXPECT_TRUE(reader_.Sections.empty());
    }
}

}  // namespace
}  // namespace vocatra
