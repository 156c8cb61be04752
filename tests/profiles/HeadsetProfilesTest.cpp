#include "profiles/HeadsetProfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace vocatra {
namespace {

using test::TempFolder;
using test::WriteBytes;

using Marked = std::optional<std::filesystem::path>;

// Each headset's mark reads back as written, and only for that headset.
TEST(HeadsetProfiles, AMarkReadsBackForItsHeadsetOnly) {
    struct Case {
        HeadsetId Headset;
        std::u16string Key;
    };
    const Case cases[] = {
        {{0xD5F2, 0x9001, u""}, u"D5F2:9001"},
        {{0xD5F2, 0x9001, u"A1b2"}, u"D5F2:9001:A1b2"},
        {{0xD5F2, 0x9001, u"x=1;[y] z"}, u"D5F2:9001:x%3D1%3B%5By%5D%20z"},
        {{0x0D8C, 0x0012, u"\u00e9\n"}, u"0D8C:0012:%C3%A9%0A"},
    };
    TempFolder folder;
    HeadsetProfiles marks(folder / "HeadsetProfiles.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Key.begin(), c.Key.end()));
        EXPECT_EQ(HeadsetKey(c.Headset), c.Key);
        const std::filesystem::path profile =
            folder / ("p" + std::to_string(c.Key.size()) + ".ini");
        ASSERT_FALSE(marks.Mark(c.Headset, profile));
        const auto read = marks.MarkedFor(c.Headset);
        ASSERT_TRUE(read) << std::string(read.error().message.begin(), read.error().message.end());
        EXPECT_EQ(*read, Marked(profile));
    }
    // Every mark stays beside the others; an unmarked headset has none.
    EXPECT_EQ(*marks.MarkedFor(cases[0].Headset), Marked(folder / "p9.ini"));
    EXPECT_EQ(*marks.MarkedFor({0xD5F2, 0x9001, u"other"}), Marked());
    ASSERT_FALSE(marks.Unmark(cases[1].Headset));
    EXPECT_EQ(*marks.MarkedFor(cases[1].Headset), Marked());
    EXPECT_EQ(*marks.MarkedFor(cases[2].Headset), Marked(folder / "p29.ini"));
}

// A path that is absolute on this system, as marks must be.
#if defined(_WIN32)
#define ABSOLUTE_PROFILE "C:/Users/ann/Games.ini"
#else
#define ABSOLUTE_PROFILE "/home/ann/Games.ini"
#endif

// What cannot be used is an error naming the marks' file; a missing file marks nothing.
TEST(HeadsetProfiles, BadMarksAreErrorsNamingTheFile) {
    struct Case {
        const char* Content;  // null: a folder stands at the file's place
        bool Fails;
        Marked Expected;
    };
    const Case cases[] = {
        {"", false, Marked()},
        {"[Headsets]\nD5F2:9001=Games.ini\n", true, Marked()},
        {"[Headsets]\nd5f2:9001 = \"" ABSOLUTE_PROFILE "\"\n", false, Marked(ABSOLUTE_PROFILE)},
        {"\xff\xfe garbage \x01\n=\n[[\n", false, Marked()},
        {"[Headsets]\nD5F2:9001=\n", false, Marked()},
        {nullptr, true, Marked()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Content ? c.Content : "(folder)");
        TempFolder folder;
        const std::filesystem::path file = folder / "HeadsetProfiles.ini";
        if (c.Content) {
            WriteBytes(file, c.Content);
        } else {
            std::filesystem::create_directory(file);
        }
        const auto read = HeadsetProfiles(file).MarkedFor({0xD5F2, 0x9001, u""});
        ASSERT_EQ(!read, c.Fails);
        if (c.Fails) {
            EXPECT_NE(read.error().message.find(file.u16string()), std::u16string::npos);
        } else {
            EXPECT_EQ(*read, c.Expected);
        }
    }
    TempFolder folder;
    EXPECT_EQ(*HeadsetProfiles(folder / "missing.ini").MarkedFor({1, 2, u""}), Marked());
    // A mark that cannot be written names the file and leaves nothing behind.
    const auto failed = HeadsetProfiles(folder / "no" / "HeadsetProfiles.ini")
                            .Mark({1, 2, u""}, "/home/ann/Games.ini");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->File, folder / "no" / "HeadsetProfiles.ini");
    EXPECT_FALSE(failed->Reason.empty());
}

}  // namespace
}  // namespace vocatra
