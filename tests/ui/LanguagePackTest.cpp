/*
 * Tests the language pack: parsing one entry's comma-separated items, loading a whole INI file
 * into a LanguageTable, and filling in entries an older pack lacks. It also tests applying an
 * entry to a label's text, colour, font and visibility, the font scale for each screen density,
 * and the layout of the tab row. FakeTextMeasurer makes every character 7 pixels wide, so each
 * width and position checked here can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "ui/FakeUiPlatform.h"
#include "ui/LanguageApply.h"
#include "ui/MainFormDesign.h"
#include "ui/SkinApply.h"

namespace vocatra {
namespace {

using test::FakeTextMeasurer;

TEST(LanguageEntry, ReadsTenItemsWithQuotedCommasAndPages) {
    // Quotes keep the comma inside the text. The items that follow are, in order, the up and down
    // colours, font name, font size, left, top, width, height and page.
    const Result<LanguageEntry> entry =
        ParseLanguageEntry(u"\"Save, now\",255,65535,Arial,12,10,20,80,16,3", 0, false);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Text, u"Save, now");
    EXPECT_TRUE(entry->HasColorUp);
    EXPECT_EQ(entry->ColorUp, 255u);
    EXPECT_EQ(entry->ColorDown, 65535u);
    EXPECT_EQ(entry->FontName, u"Arial");
    EXPECT_EQ(entry->FontSize, 12);
    EXPECT_EQ(entry->Left, 10);
    EXPECT_EQ(entry->Height, 16);
    EXPECT_EQ(entry->Page, 3);

    // Empty items leave their Has flags false. With the last two arguments 1 and true, the entry
    // takes page 1 and moves 392 right and 104 down, so left 10 becomes 402 and top 20 becomes
    // 124.
    const Result<LanguageEntry> sparse = ParseLanguageEntry(u"EQ,,,,,10,20", 1, true);
    ASSERT_TRUE(sparse);
    EXPECT_FALSE(sparse->HasColorUp);
    EXPECT_FALSE(sparse->HasFontName);
    EXPECT_EQ(sparse->Left, 402);
    EXPECT_EQ(sparse->Top, 124);
    EXPECT_FALSE(sparse->HasWidth);
    EXPECT_EQ(sparse->Page, 1);

    // Without quotes the comma ends the text, so " now", with its leading space, lands in the
    // colour slot and fails the strict integer check.
    const Result<LanguageEntry> unquoted = ParseLanguageEntry(u"Save, now,255", 0, false);
    ASSERT_FALSE(unquoted);
    EXPECT_EQ(unquoted.error().message, u"' now' is not a valid integer value");
}

TEST(LanguageTable, LoadsTheGlobalFontAndStopsAtABadInteger) {
    test::TempFolder folder;
    // The file's global section is good, but the colour "red" under [EQ] is not a number. Loading
    // stops there: entries before it are kept, and LabelEQS1, which comes after it, stays empty.
    test::WriteBytes(folder / "Language.ini",
                     "[GlobalFont]\nColorUp=16777215\nColorDown=65535\nFont=DejaVu Sans, Book\n"
                     "[Main]\nLabelMenu1=Save\n[EQ]\nLabelEQReset=Reset,red\nLabelEQS1=S1\n");
    LanguageTable table;
    const Status status = LoadLanguage(folder / "Language.ini", false, table);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message,
              u"'red' is not a valid integer value (key \"LabelEQReset\" of section [EQ] in '" +
                  FromPath(folder / "Language.ini") + u"')");
    EXPECT_EQ(table.Global.ColorUp, 16777215);
    EXPECT_EQ(table.Global.Font, u"DejaVu Sans, Book");
    // The file gives no font size, so the global size keeps its -1.
    EXPECT_EQ(table.Global.FontSize, -1);
    EXPECT_EQ(table.Entry(u"LabelMenu1").Text, u"Save");
    EXPECT_EQ(table.Entry(u"LabelEQS1").Text, u"");

    LanguageTable missing;
    // A missing file is not an error; the table keeps its defaults, shown by the -1 colour.
    ASSERT_TRUE(LoadLanguage(folder / "none.ini", false, missing));
    EXPECT_EQ(missing.Global.ColorUp, -1);
    EXPECT_TRUE(missing.Entry(u"LabelMenu1").Text.empty());
}

TEST(LanguageTable, APackWithoutTheNewerStatesShowsThemInEnglishInTheLookOfTheOlderOnes) {
    test::TempFolder folder;
    test::WriteBytes(folder / "old.ini",
                     "[Main]\nLabelUnactive=Kein Headset,255,,,9,56,352,224,40\n"
                     "LabelWarning=Bitte anschliessen.\n");
    test::WriteBytes(folder / "new.ini",
                     "[Main]\nLabelUnactive=Kein Headset\nLabelNoAccess=Kein Zugriff\n");
    LanguageTable old;
    ASSERT_TRUE(LoadLanguage(folder / "old.ini", false, old));
    // The old pack has no LabelNoAccess, so it gets English text with LabelUnactive's colour 255
    // and top 352.
    const LanguageEntry& status = old.Entry(u"LabelNoAccess");
    EXPECT_EQ(status.Text, u"Headset found, no permission");
    EXPECT_EQ(status.ColorUp, 255u);
    EXPECT_EQ(status.Top, 352);
    EXPECT_TRUE(old.Entry(u"LabelWarningNoService").Text.starts_with(u"The headset is plugged in"));
    // The dialogs' and the tray menu's texts likewise.
    EXPECT_EQ(old.Entry(u"LabelLEDMultiBreathe").Text, u"Multi breathe");
    EXPECT_EQ(old.Entry(u"LabelVersion").Text, u"Version %1");
    EXPECT_EQ(old.Entry(u"LabelTrayQuit").Text, u"Quit");
    const LanguageEntry& bee = old.Entry(u"LabelBee");
    EXPECT_EQ(bee.Text, u"Bee");
    EXPECT_FALSE(bee.HasLeft) << "the test tone's box moved onto another label's place";

    LanguageTable current;
    ASSERT_TRUE(LoadLanguage(folder / "new.ini", false, current));
    // A pack that does give the key keeps its own text.
    EXPECT_EQ(current.Entry(u"LabelNoAccess").Text, u"Kein Zugriff");
}

class ApplyLanguageEntryTest : public ::testing::Test {
  protected:
    FakeTextMeasurer measurer;
    LabelMetrics metrics{measurer, 1.0, 72};  // one pixel per point
    // The label starts with colour 42 and the bold 13-pixel Design font, so each test can see what
    // an entry leaves unchanged.
    Control label = [] {
        Control c;
        c.Kind = ControlKind::Label;
        c.FontColour = 42;
        c.Font = LabelFont{u"Design", 13, true};
        return c;
    }();
};

TEST_F(ApplyLanguageEntryTest, GlobalColoursFillTheEntryWithoutMarkingThemGiven) {
    GlobalFont global{16777215, 65535, u"", -1};
    LanguageEntry entry = *ParseLanguageEntry(u"Save", 0, false);
    // An entry with only text takes the global up colour 16777215 when released and the global
    // down colour 65535 when pressed. These values are copied into the entry while its Has flags
    // stay false.
    ApplyLanguageEntry(entry, global, label, LabelState::Released, metrics);
    EXPECT_EQ(label.FontColour, 16777215u);
    ApplyLanguageEntry(entry, global, label, LabelState::Pressed, metrics);
    EXPECT_EQ(label.FontColour, 65535u);
    EXPECT_EQ(entry.ColorUp, 16777215u);
    EXPECT_EQ(entry.ColorDown, 65535u);
    EXPECT_FALSE(entry.HasColorUp);
    EXPECT_FALSE(entry.HasColorDown);
    EXPECT_TRUE(label.Visible);
    EXPECT_EQ(label.Caption, u"Save");
}

TEST_F(ApplyLanguageEntryTest, WithoutAnyColourThePressedStateKeepsTheLabelsColour) {
    GlobalFont global;
    LanguageEntry entry = *ParseLanguageEntry(u"Save,255", 0, false);
    // Only the up colour 255 is given and the global section has none, so pressed keeps 42 while
    // released sets 255; with no font items, the design font stays as it is.
    ApplyLanguageEntry(entry, global, label, LabelState::Pressed, metrics);
    EXPECT_EQ(label.FontColour, 42u);
    ApplyLanguageEntry(entry, global, label, LabelState::Released, metrics);
    EXPECT_EQ(label.FontColour, 255u);
    EXPECT_EQ(label.Font.Face, u"Design");
    EXPECT_EQ(label.Font.PixelHeight, 13);
    EXPECT_TRUE(label.Font.Bold);
}

TEST_F(ApplyLanguageEntryTest, ScaledFontSizesRoundHalvesToEven) {
    const struct {
        std::u16string_view Value;
        double Scale;
        std::int32_t Pixels;
    } cases[] = {{u"A,,,,12", 0.9, 11}, {u"A,,,,15", 0.9, 14}, {u"A,,,,25", 0.9, 22},
                 {u"A,,,,12", 0.8, 10}, {u"A,,,,12", 0.72, 9}, {u"A,,,,12", 1.0, 12}};
    // Sizes are multiplied by the scale, and halves go to the even neighbour. For example, 12 x
    // 0.9 = 10.8 gives 11, 15 x 0.9 = 13.5 gives 14, 25 x 0.9 = 22.5 gives 22, and 12 x 0.72 =
    // 8.64 gives 9.
    for (const auto& c : cases) {
        LanguageEntry entry = *ParseLanguageEntry(c.Value, 0, false);
        ApplyLanguageEntry(entry, GlobalFont{}, label, LabelState::Released,
                           LabelMetrics{measurer, c.Scale, 72});
        EXPECT_EQ(label.Font.PixelHeight, c.Pixels) << c.Scale;
    }
    // At 96 dots per inch a point is four thirds of a pixel.
    LanguageEntry nine = *ParseLanguageEntry(u"A", 0, false);
    ApplyLanguageEntry(nine, GlobalFont{-1, -1, u"Face", 9}, label, LabelState::Released,
                       LabelMetrics{measurer, 1.0, 96});
    // 9 points x 96 / 72 gives 12 pixels; an entry with no font items takes the global face and
    // size.
    EXPECT_EQ(label.Font.PixelHeight, 12);
    EXPECT_EQ(label.Font.Face, u"Face");
}

TEST_F(ApplyLanguageEntryTest, AnEmptyOrNullTextHidesTheLabel) {
    for (std::u16string_view value : {u"", u"(null),1,2"}) {
        label.Visible = true;
        LanguageEntry entry = *ParseLanguageEntry(value, 0, false);
        ApplyLanguageEntry(entry, GlobalFont{}, label, LabelState::Released, metrics);
        EXPECT_FALSE(label.Visible);
    }
}

TEST(FontScale, FollowsTheScreenDensity) {
    EXPECT_DOUBLE_EQ(FontScale(96), 1.0);
    EXPECT_DOUBLE_EQ(FontScale(96, false), 0.9);
    EXPECT_DOUBLE_EQ(FontScale(120), 0.8);
    EXPECT_DOUBLE_EQ(FontScale(120, false), 0.72);
    EXPECT_DOUBLE_EQ(FontScale(144), 0.6664);
    EXPECT_DOUBLE_EQ(FontScale(192), 0.5);
}

// Every tab label has up colour 1 and down colour 2. Only LabelPageEQ gives a left, 400; the
// others give 0, so the layout must place them.
LanguageTable TabLanguage() {
    LanguageTable table;
    table.Entries[u"LabelPageEQ"] = *ParseLanguageEntry(u"EQ,1,2,,,400,70", 0, false);
    table.Entries[u"LabelPageEffect"] = *ParseLanguageEntry(u"Effect,1,2,,,0,70", 0, false);
    table.Entries[u"LabelPageMic"] = *ParseLanguageEntry(u"Mic,1,2,,,0,70", 0, false);
    table.Entries[u"LabelPageVirtual7ch1"] = *ParseLanguageEntry(u"Virtual,1,2,,,0,70", 0, false);
    // With preset 2 chosen, SXLabel is expected to show this text rather than LabelSX's "x".
    table.Entries[u"LabelEQS2"] = *ParseLanguageEntry(u"Rock", 1, false);
    table.Entries[u"LabelSX"] = *ParseLanguageEntry(u"x", 0, false);
    return table;
}

TEST(ApplyLanguage, LaysOutTheTabRowAfterTheSeparatorsWhenTheyShow) {
    FakeTextMeasurer measurer;
    FormModel form = BuildMainForm();
    LanguageTable table = TabLanguage();
    WindowState state;
    state.Settings.CurrentPage = 2;
    state.Settings.CurrentPreset = 2;
    state.Settings.MicGainPercent = 75;
    ShowTabSeparators(form, true);
    // Each separator starts at the right edge of the tab before it, and the next tab starts 13
    // pixels after the separator. So EQ is at 400 + 14 = 414, Effect at 427 with 427 + 42 = 469,
    // Mic at 482 with 482 + 21 = 503, and Virtual at 516.
    ApplyLanguage(table, form, state, LabelMetrics{measurer, 1.0, 96});
    // Tab labels size themselves to their text: 7 pixels a character.
    EXPECT_EQ(form.Get("PageEQLabel").Width, 14);
    EXPECT_EQ(form.Get("Bevel2").Left, 414);
    EXPECT_EQ(form.Get("Bevel2").Top, 70);
    EXPECT_EQ(form.Get("PageEffectLabel").Left, 427);
    EXPECT_EQ(form.Get("Bevel3").Left, 469);
    EXPECT_EQ(form.Get("PageMicLabel").Left, 482);
    EXPECT_EQ(form.Get("Bevel4").Left, 503);
    EXPECT_EQ(form.Get("PageVirtual7p1Label").Left, 516);
    EXPECT_EQ(form.Get("PageEffectLabel").FontColour, 2u);  // the page shown is pressed
    EXPECT_EQ(form.Get("PageMicLabel").FontColour, 1u);
    EXPECT_EQ(form.Get("SXLabel").Caption, u"Rock");
    // The value label shows the mic gain percent as plain digits.
    EXPECT_EQ(form.Get("MicValueLabel").Caption, u"75");
    EXPECT_FALSE(form.Get("PageLEDLabel").Visible);

    FormModel plain = BuildMainForm();
    ShowTabSeparators(plain, false);
    ApplyLanguage(table, plain, state, LabelMetrics{measurer, 1.0, 96});
    // Without separators the row is not laid out, so the 0 from the pack stays.
    EXPECT_EQ(plain.Get("PageEffectLabel").Left, 0);
}

}  // namespace
}  // namespace vocatra
