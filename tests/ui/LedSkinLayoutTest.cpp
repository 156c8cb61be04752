/*
 * Tests ReadLedSkinLayout, which reads the [led] section of a skin settings file. It turns that
 * section into show flags for four control groups and a left and top for each of seven effects.
 * Write builds the file in the fixture's TempFolder from group lines and effect lines, using
 * kEffects by default, under a fixed [Main] section, so each test varies only what it checks.
 */
#include "ui/LedSkinLayout.h"

#include <gtest/gtest.h>

#include "common/Text.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using Place = LedSkinLayout::Place;

// The seven effects come in a fixed order that Effects[] follows, so Effects[2] is EffectBlinking
// at 40,70; a third item, such as EffectSingleRandom's 9, is not used.
constexpr std::string_view kEffects =
    "EffectOff=16,24\nEffectSingle=16,58\nEffectBlinking=40,70\nEffectBreathe=16,126\n"
    "EffectRainbow=16,160\nEffectMultiBreathe=16,194\nEffectSingleRandom=16,228,9\n";

class LedSkinLayoutTest : public testing::Test {
  protected:
    std::filesystem::path Write(std::string_view groups, std::string_view effects = kEffects) {
        const std::filesystem::path file = folder_ / "SkinSetting.ini";
        test::WriteBytes(
            file, "[Main]\nBevelLine=0\n[led]\n" + std::string(groups) + std::string(effects));
        return file;
    }

    test::TempFolder folder_;
};

TEST_F(LedSkinLayoutTest, GroupsShowForNonZeroValuesAndChoicesTakeLeftAndTop) {
    const auto layout =
        ReadLedSkinLayout(Write("ColorSet=0\nBrightness=2,x\nLEDNumber=-1\nMaster_Slave=0\n"));
    ASSERT_TRUE(layout) << Utf16ToUtf8(layout.error().message);
    EXPECT_FALSE(layout->ColourSet);
    EXPECT_TRUE(layout->Brightness);  // only the first item counts
    EXPECT_TRUE(layout->LedNumber);
    EXPECT_FALSE(layout->MasterSlave);
    EXPECT_EQ(layout->Effects[0], (Place{16, 24}));
    EXPECT_EQ(layout->Effects[2], (Place{40, 70}));
    EXPECT_EQ(layout->Effects[6], (Place{16, 228}));
}

// Every value is converted strictly; the error names the text, the key and the file.
TEST_F(LedSkinLayoutTest, AMissingOrNonIntegerValueIsAnErrorNamingTextKeyAndFile) {
    constexpr std::string_view kGroups = "ColorSet=1\nBrightness=1\nLEDNumber=1\nMaster_Slave=1\n";
    struct Case {
        std::string Groups;
        std::string Effects;
        std::u16string_view Text;
        std::u16string_view Key;
    };
    // The five cases are a word as a group value, a missing LEDNumber key, an effect with no top,
    // and a top with a unit or a decimal point. The first two missing ones are reported as the
    // empty text ''.
    const Case cases[] = {
        {"ColorSet=yes\nBrightness=1\nLEDNumber=1\nMaster_Slave=1\n", std::string(kEffects),
         u"'yes'", u"\"ColorSet\""},
        {"ColorSet=1\nBrightness=1\nMaster_Slave=1\n", std::string(kEffects), u"''",
         u"\"LEDNumber\""},
        {std::string(kGroups), "EffectOff=16\n", u"''", u"\"EffectOff\""},
        {std::string(kGroups), "EffectOff=16,24px\n", u"'24px'", u"\"EffectOff\""},
        {std::string(kGroups), "EffectOff=1.5,24\n", u"'1.5'", u"\"EffectOff\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Groups + c.Effects);
        const std::filesystem::path file = Write(c.Groups, c.Effects);
        const auto layout = ReadLedSkinLayout(file);
        ASSERT_FALSE(layout);
        const std::u16string& message = layout.error().message;
        // The message must begin with the quoted text, and the key and file may come anywhere
        // after it.
        EXPECT_EQ(message.find(std::u16string(c.Text) + u" is not a valid integer value"), 0u)
            << Utf16ToUtf8(message);
        EXPECT_NE(message.find(c.Key), std::u16string::npos) << Utf16ToUtf8(message);
        EXPECT_NE(message.find(FromPath(file)), std::u16string::npos) << Utf16ToUtf8(message);
    }
}

}  // namespace
}  // namespace vocatra
