#include "app/FollowedProfile.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/Text.h"
#include "platform/sim/SimDeviceTree.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using test::TempFolder;
using test::WriteBytes;

// Two plugs of the chip: a usable mark is loaded at each, anything else is said once, naming
// the file and the reason, and nothing is loaded.
TEST(FollowedProfile, AMarkedProfileIsLoadedAtEachPlugAndAFaultSaidOnce) {
    struct Case {
        const char* Name;
        const char* Marks;     // the marks' file; null: a folder stands at its place
        bool ApplyFails;       // the profile itself is refused
        int Applied;           // loads over both plugs
        const char16_t* Said;  // a part of the one text said; null: nothing said
    };
    const Case cases[] = {
        {"marked for this serial", "[Headsets]\nD5F2:9001:SN1=@/Games.ini\n", false, 2, nullptr},
        {"marked for another serial", "[Headsets]\nD5F2:9001:SN2=@/Games.ini\n", false, 0, nullptr},
        {"marked without the serial", "[Headsets]\nD5F2:9001=@/Games.ini\n", false, 0, nullptr},
        {"the profile is not there", "[Headsets]\nD5F2:9001:SN1=@/Gone.ini\n", false, 0,
         u"Gone.ini': it is not there"},
        {"the profile is a folder", "[Headsets]\nD5F2:9001:SN1=@\n", false, 0,
         u"': it is not a file"},
        {"the profile is refused", "[Headsets]\nD5F2:9001:SN1=@/Games.ini\n", true, 2,
         u"bad value in Games.ini"},
        {"the marks cannot be read", nullptr, false, 0, u"HeadsetProfiles.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        WriteBytes(folder / "Games.ini", "[EQ]\n");
        const std::filesystem::path marksFile = folder / "HeadsetProfiles.ini";
        if (c.Marks) {
            std::string text = c.Marks;
            text.replace(text.find('@'), 1, folder.path().string());
            WriteBytes(marksFile, text);
        } else {
            std::filesystem::create_directory(marksFile);
        }
        sim::SimDeviceTree tree;
        tree.Serial = u"SN1";
        HeadsetProfiles marks(marksFile);
        std::vector<std::filesystem::path> applied;
        std::vector<std::u16string> said;
        FollowedProfile followed({tree, marks,
                                  [&](const std::filesystem::path& file) -> Status {
                                      applied.push_back(file);
                                      if (c.ApplyFails) {
                                          return Error{u"bad value in Games.ini"};
                                      }
                                      return Ok();
                                  },
                                  [&](std::u16string_view text) { said.emplace_back(text); }});
        followed.OnArrival(0xD5F2, 0x9001);
        followed.OnArrival(0xD5F2, 0x9001);
        EXPECT_EQ(applied.size(), static_cast<std::size_t>(c.Applied));
        for (const auto& file : applied) {
            EXPECT_EQ(file, folder / "Games.ini");
        }
        if (c.Said) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find(c.Said), std::u16string::npos) << Utf16ToUtf8(said[0]);
        } else {
            EXPECT_TRUE(said.empty());
        }
    }
}

// Follow marks the profile by its full path for the chip's serial; Unfollow takes it away.
TEST(FollowedProfile, FollowMarksTheFullPathForTheChipsSerial) {
    TempFolder folder;
    sim::SimDeviceTree tree;
    tree.Serial = u"SN1";
    HeadsetProfiles marks(folder / "HeadsetProfiles.ini");
    FollowedProfile followed({tree, marks, [](const std::filesystem::path&) { return Ok(); },
                              [](std::u16string_view) {}});
    const std::filesystem::path here = std::filesystem::current_path();
    ASSERT_FALSE(followed.Follow(0xD5F2, 0x9001, "Games.ini"));
    EXPECT_EQ(*marks.MarkedFor({0xD5F2, 0x9001, u"SN1"}),
              std::optional<std::filesystem::path>(here / "Games.ini"));
    ASSERT_FALSE(followed.Unfollow(0xD5F2, 0x9001));
    EXPECT_EQ(*marks.MarkedFor({0xD5F2, 0x9001, u"SN1"}), std::nullopt);
}

}  // namespace
}  // namespace vocatra
