/*
 * Covers the skin pack from file text to form. ParseSkinEntry turns one comma-separated value into
 * a file name, place, size and page, and LoadSkin reads a whole setting file into a SkinTable with
 * its layout numbers. ApplySkinEntry and ApplySkin load pictures through a SkinSource onto
 * controls, and ResolutionFolderFor picks the picture set for a screen. The fake loader gives each
 * picture the size written in its file name and fails the names the cases treat as unloadable, so
 * sizes and errors can be checked without real images.
 */
#include <gtest/gtest.h>

#include "support/SystemErrors.h"
#include "support/TempFolder.h"
#include "ui/FakeUiPlatform.h"
#include "ui/MainFormDesign.h"
#include "ui/ResolutionFolder.h"
#include "ui/SkinApply.h"
#include "ui/SkinTable.h"
#include "ui/WindowRegion.h"

namespace vocatra {
namespace {

using test::FakePictureLoader;
using test::TempFolder;

// One input to ParseSkinEntry, with its default page, its layout flag and the fields expected
// back.
struct EntryCase {
    std::u16string_view Value;
    std::int32_t DefaultPage;
    bool OldLayout;
    SkinImageEntry Expected;
};

TEST(SkinEntry, ReadsItemsQuotesEmptyItemsPagesAndOldLayoutOffsets) {
    // Items run file, left, top, width, height, page. Each Has flag is true only when its item is
    // present, even if that item does not read as a number: x7 gives top 0 with HasTop set. Items
    // are trimmed, a quoted file name may hold commas, and an empty page item keeps the default.
    const EntryCase cases[] = {
        {u"eq_bg.png", 1, false, {u"eq_bg.png", 0, 0, 0, 0, 1, false, false, false, false}},
        {u"btn_on.png,10,20", 0, false, {u"btn_on.png", 10, 20, 0, 0, 0, true, true, false, false}},
        {u"bar.png,,,31,191", 1, false, {u"bar.png", 0, 0, 31, 191, 1, false, false, true, true}},
        {u",,,,,3", 1, false, {u"", 0, 0, 0, 0, 3, false, false, false, false}},
        {u"\"a,b.png\", 5 ,x7,4", 2, false, {u"a,b.png", 5, 0, 4, 0, 2, true, true, true, false}},
        {u"bg.png,0,0", 1, true, {u"bg.png", 392, 104, 0, 0, 1, true, true, false, false}},
        {u"bg.png,0,0,,,0", 1, true, {u"bg.png", 392, 104, 0, 0, 0, true, true, false, false}},
        {u"bg.png,,7", 4, true, {u"bg.png", 0, 111, 0, 0, 4, false, true, false, false}},
        {u"main.png,0,0", 0, true, {u"main.png", 0, 0, 0, 0, 0, true, true, false, false}},
        {u"", 3, false, {u"", 0, 0, 0, 0, 3, false, false, false, false}},
    };
    for (const EntryCase& c : cases) {
        // In the old layout, 392 is added to a given left and 104 to a given top, only when that
        // item is present: bg.png,,7 gives left 0 and top 111. The offset follows the default page
        // and not the page item. main.png with default page 0 keeps 0,0, while an explicit page 0
        // with default page 1 still moves.
        const SkinImageEntry e = ParseSkinEntry(c.Value, c.DefaultPage, c.OldLayout);
        // SCOPED_TRACE names the input in each failure, since the loop runs every case inside one
        // test.
        SCOPED_TRACE(Utf16ToUtf8(c.Value));
        EXPECT_EQ(e.FileName, c.Expected.FileName);
        EXPECT_EQ(e.Left, c.Expected.Left);
        EXPECT_EQ(e.Top, c.Expected.Top);
        EXPECT_EQ(e.Width, c.Expected.Width);
        EXPECT_EQ(e.Height, c.Expected.Height);
        EXPECT_EQ(e.Page, c.Expected.Page);
        EXPECT_EQ(e.HasLeft, c.Expected.HasLeft);
        EXPECT_EQ(e.HasTop, c.Expected.HasTop);
        EXPECT_EQ(e.HasWidth, c.Expected.HasWidth);
        EXPECT_EQ(e.HasHeight, c.Expected.HasHeight);
    }
}

// These layout numbers must be present in every file; without them the load fails, as the error
// test shows. EQSlider holds the top and the travel, and VirtualCenter holds x, y and the radius.
constexpr std::string_view kLayoutKeys =
    "[EQ]\nEQ60HzBarDownImage=g.png\nEQSlider=100,200\n[Mic]\nMicSlider=50,150\nMicProgressLength="
    "300\n"
    "[Virtual7ch1]\nVirtualCenter=200,180,120\n";

TEST(SkinTable, LoadsEntriesAndLayoutNumbers) {
    // TempFolder gives a fresh folder, so the file written here is the only one read.
    TempFolder folder;
    test::WriteBytes(folder / "SkinSetting.ini",
                     std::string("[Main]\nLogoImage=logo.png\nCloseImageUp=,745,20\nBevelLine=1\n"
                                 "[About]\nLogoImage=about.png\n") +
                         std::string(kLayoutKeys));
    SkinTable table;
    // The radius set before the load is expected back as PreviousVirtualRadius.
    table.VirtualRadius = 100;
    ASSERT_TRUE(LoadSkin(folder / "SkinSetting.ini", false, table));
    EXPECT_EQ(table.Entry(u"LogoImage").FileName, u"logo.png");
    // LogoImage appears in two sections: the [About] value goes to AboutLogo, while Entry returns
    // the [Main] one.
    EXPECT_EQ(table.AboutLogo.FileName, u"about.png");
    EXPECT_EQ(table.Entry(u"CloseImageUp").Left, 745);
    // EQ60HzBarDownImage is read from the [EQ] section yet reports page 0. Back_EQImage is absent
    // from the file and still reports page 1.
    EXPECT_EQ(table.Entry(u"EQ60HzBarDownImage").Page, 0);
    EXPECT_EQ(table.Entry(u"Back_EQImage").Page, 1);
    EXPECT_EQ(table.EqSliderTop, 100);
    EXPECT_EQ(table.EqSliderTravel, 200);
    // D3Travel takes the same second EQSlider number as EqSliderTravel.
    EXPECT_EQ(table.D3Travel, 200);
    EXPECT_EQ(table.MicSliderTop, 50);
    EXPECT_EQ(table.MicSliderTravel, 150);
    EXPECT_EQ(table.MicProgressLength, 300);
    EXPECT_EQ(table.VirtualCenterX, 200);
    EXPECT_EQ(table.VirtualCenterY, 180);
    EXPECT_EQ(table.VirtualRadius, 120);
    EXPECT_EQ(table.PreviousVirtualRadius, 100);
    // BevelLine=1 in [Main] turns TabSeparators on.
    EXPECT_TRUE(table.TabSeparators);

    // Loading the same file in the old layout adds the offsets to the layout numbers. The EQ top
    // becomes 100+104 = 204 and the Mic top 50+104 = 154. The centre becomes 200+392 = 592 and
    // 180+104 = 284. PreviousVirtualRadius is now the 120 from the first load.
    ASSERT_TRUE(LoadSkin(folder / "SkinSetting.ini", true, table));
    EXPECT_EQ(table.EqSliderTop, 204);
    EXPECT_EQ(table.MicSliderTop, 154);
    EXPECT_EQ(table.VirtualCenterX, 592);
    EXPECT_EQ(table.VirtualCenterY, 284);
    EXPECT_EQ(table.PreviousVirtualRadius, 120);
}

struct LayoutErrorCase {
    std::string File;
    std::u16string Message;
    std::u16string Place;  // the key and section named after the message
    // Whether VirtualPicImage, which comes before the bad key in that file, was read before the
    // load stopped.
    bool VirtualPicRead;
};

// The message names the value, the key, its section and the file, so that the user can mend it.
TEST(SkinTable, ALayoutKeyThatIsNotAnIntegerStopsTheLoadAtThatKey) {
    // A missing file and a missing second number both give an empty value. The layout parse is
    // strict, so ' 2' with its space fails where ParseSkinEntry would trim. The binary case passes
    // its length of 13, because its bytes include zeros that the C-string constructor would stop
    // at.
    const LayoutErrorCase cases[] = {
        {"", u"'' is not a valid integer value", u"\"EQSlider\" of section [EQ]", false},
        {"[EQ]\nEQSlider=100\n", u"'' is not a valid integer value",
         u"\"EQSlider\" of section [EQ]", false},
        {"[EQ]\nEQSlider=100,2x0\n", u"'2x0' is not a valid integer value",
         u"\"EQSlider\" of section [EQ]", false},
        {"[EQ]\nEQSlider=1,2\n[Mic]\nMicSlider=1,2\nMicProgressLength=3\n"
         "[Virtual7ch1]\nVirtualPicImage=f.png\nVirtualCenter=1, 2,3\n",
         u"' 2' is not a valid integer value", u"\"VirtualCenter\" of section [Virtual7ch1]", true},
        // A binary file reads as text without the keys.
        {std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\xff\xfe\n",
                     13),
         u"'' is not a valid integer value", u"\"EQSlider\" of section [EQ]", false},
    };
    for (const LayoutErrorCase& c : cases) {
        TempFolder folder;
        // An empty File means no file is written, and the missing file reads as empty text.
        if (!c.File.empty()) {
            // A [Main] entry follows the text of every case, so the check on PageEQUpImage shows
            // what a failed load keeps.
            test::WriteBytes(folder / "SkinSetting.ini", c.File + "[Main]\nPageEQUpImage=t.png\n");
        }
        SkinTable table;
        const Status status = LoadSkin(folder / "SkinSetting.ini", false, table);
        ASSERT_FALSE(status);
        // The message is the value error, followed by the key, its section and the quoted file
        // path.
        EXPECT_EQ(status.error().message, c.Message + u" (key " + c.Place + u" in '" +
                                              FromPath(folder / "SkinSetting.ini") + u"')");
        EXPECT_EQ(table.Entry(u"VirtualPicImage").FileName.empty(), !c.VirtualPicRead);
        // PageEQUpImage stays empty in every case, so the [Main] entry placed after the failing
        // key is not in the table.
        EXPECT_TRUE(table.Entry(u"PageEQUpImage").FileName.empty());
    }
}

// A setting file that cannot be read is named with what is wrong with it.
TEST(SkinTable, AnUnreadableSettingFileIsNamedWithItsFault) {
    VOCATRA_SKIP_WITHOUT_SYMBOLIC_LINKS();
    TempFolder folder;
    const std::filesystem::path file = folder / "SkinSetting.ini";
    std::filesystem::create_symlink("SkinSetting.ini", file);  // a link to itself
    SkinTable table;
    const Status status = LoadSkin(file, false, table);
    ASSERT_FALSE(status);
    // The system's text for the link loop follows the quoted path after a colon.
    EXPECT_EQ(status.error().message, u"Cannot read the skin file '" + FromPath(file) +
                                          u"': Too many levels of symbolic links.");
}

class ApplySkinEntryTest : public ::testing::Test {
  protected:
    FakePictureLoader loader;
    // The source prefix is joined to each file name, as the error path /skins/Dark/logo.gif shows.
    SkinSource source{u"/skins/Dark/", loader};
    // The control starts at 1,2 with a size of 3 by 4, so any field an entry leaves alone is seen
    // unchanged.
    Control control = [] {
        Control c;
        c.Left = 1;
        c.Top = 2;
        c.Width = 3;
        c.Height = 4;
        return c;
    }();
};

TEST_F(ApplySkinEntryTest, AFileAloneShowsThePictureAtItsNaturalSize) {
    ASSERT_TRUE(ApplySkinEntry(ParseSkinEntry(u"bg_819x513.png", 0, false), control, source));
    EXPECT_TRUE(control.Visible);
    // A file alone sets AutoSize and takes 819 by 513 from the picture, while Left stays 1 because
    // no place was given.
    EXPECT_TRUE(control.AutoSize);
    EXPECT_EQ(control.Left, 1);
    EXPECT_EQ(control.Width, 819);
    EXPECT_EQ(control.Height, 513);
    EXPECT_EQ(loader.Loaded.back(), "bg_819x513.png");
}

TEST_F(ApplySkinEntryTest, AGivenSizeTurnsAutoSizeOff) {
    ASSERT_TRUE(ApplySkinEntry(ParseSkinEntry(u"bg_819x513.png", 0, false), control, source));
    ASSERT_TRUE(
        ApplySkinEntry(ParseSkinEntry(u"s1_50x20.png,0,27,93,28", 1, false), control, source));
    EXPECT_FALSE(control.AutoSize);
    EXPECT_EQ(control.Left, 0);
    EXPECT_EQ(control.Top, 27);
    EXPECT_EQ(control.Width, 93);
    EXPECT_EQ(control.Height, 28);
    // A width alone keeps the height the last picture gave.
    ASSERT_TRUE(ApplySkinEntry(ParseSkinEntry(u"b_30x30.png,,,31", 1, false), control, source));
    EXPECT_EQ(control.Width, 31);
    // The height of 28 is the one the previous entry gave, not the 30 of this picture.
    EXPECT_EQ(control.Height, 28);
}

TEST_F(ApplySkinEntryTest, AnEntryWithoutAFileMovesAndHidesTheControlKeepingItsPicture) {
    ASSERT_TRUE(ApplySkinEntry(ParseSkinEntry(u"close_20x20.png", 0, false), control, source));
    const PicturePtr picture = control.Image;
    // With no file, only the place items apply: the control moves to 745,20 and hides.
    ASSERT_TRUE(ApplySkinEntry(ParseSkinEntry(u",745,20", 0, false), control, source));
    EXPECT_FALSE(control.Visible);
    EXPECT_EQ(control.Left, 745);
    EXPECT_EQ(control.Top, 20);
    // The same picture object is kept, compared by pointer.
    EXPECT_EQ(control.Image, picture);
}

TEST_F(ApplySkinEntryTest, APictureThatCannotBeLoadedIsAnErrorNamingItAndChangesNothing) {
    // logo.gif is a name the fake loader cannot load.
    const Status status =
        ApplySkinEntry(ParseSkinEntry(u"logo.gif,5,5", 0, false), control, source);
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().message.find(u"/skins/Dark/logo.gif"), std::u16string::npos);
    // Left still 1 and a null Image show that the failed entry changed no field, not even the
    // place it gave.
    EXPECT_EQ(control.Left, 1);
    EXPECT_EQ(control.Image, nullptr);
}

TEST(ApplySkin, ShowsTheEntryOfEachStateAndEmptiesTheLevelBar) {
    FakePictureLoader loader;
    FormModel form = BuildMainForm();
    SkinTable table;
    table.Entries[u"LedImageUp"] = ParseSkinEntry(u"led_off.png", 0, false);
    table.Entries[u"LedImageDown"] = ParseSkinEntry(u"led_on.png", 0, false);
    table.Entries[u"PageMicUpImage"] = ParseSkinEntry(u"mic_up.png", 0, false);
    table.Entries[u"PageMicDownImage"] = ParseSkinEntry(u"mic_down.png", 0, false);
    table.Entries[u"MainLeftImage3"] = ParseSkinEntry(u"left3_300x200.png,10,10", 0, false);
    table.Entries[u"MicProgressImage"] = ParseSkinEntry(u"level.png,10,10,200,8", 3, false);
    table.Entries[u"EffectPicBathroomImage"] = ParseSkinEntry(u"bath.png", 2, false);
    WindowState state;
    // Page 3, effect 3 and LedOn 1 choose which of the state entries ApplySkin loads.
    state.Settings.CurrentPage = 3;
    state.Settings.CurrentEffect = 3;
    state.Settings.LedOn = 1;
    ASSERT_TRUE(ApplySkin(table, form, state, SkinSource{u"/s/", loader}));
    const auto loaded = [&loader](const std::string& name) {
        return std::find(loader.Loaded.begin(), loader.Loaded.end(), name) != loader.Loaded.end();
    };
    // LedOn 1 shows the Down entry and never loads the Up one.
    EXPECT_TRUE(loaded("led_on.png"));
    EXPECT_FALSE(loaded("led_off.png"));
    // The tab of the current page shows its Down entry.
    EXPECT_TRUE(loaded("mic_down.png"));
    // Effect 3 shows the bathroom picture.
    EXPECT_TRUE(loaded("bath.png"));
    EXPECT_EQ(form.Get("MainLeftImage").Width, 300);
    // The level bar keeps the height of 8 from its entry, but its width is set to 0, an empty bar.
    EXPECT_EQ(form.Get("MicProgressImage").Width, 0);
    EXPECT_EQ(form.Get("MicProgressImage").Height, 8);
    EXPECT_FALSE(form.Get("CloseImage").Visible);  // an empty entry hides

    // The jpg added here fails to load; since it is the last name loaded, nothing was loaded after
    // it.
    table.Entries[u"Back_EQImage"] = ParseSkinEntry(u"eq.jpg", 1, false);
    const Status failed = ApplySkin(table, form, state, SkinSource{u"/s/", loader});
    ASSERT_FALSE(failed);
    EXPECT_EQ(loader.Loaded.back(), "eq.jpg");
}

TEST(ApplySkin, ABackgroundWhosePixelsDoNotDecodeIsAnErrorNamingItAndSizesNothing) {
    FakePictureLoader loader;
    FormModel form = BuildMainForm();
    SkinTable table;
    // The name gives a size of 8000 by 8000, but the pixels of this background fail to decode.
    table.Entries[u"MainFormImage"] = ParseSkinEntry(u"undecodable_8000x8000.png", 0, false);
    const Status applied = ApplySkin(table, form, WindowState{}, SkinSource{u"/s/", loader});
    ASSERT_FALSE(applied);
    EXPECT_NE(applied.error().message.find(u"/s/undecodable_8000x8000.png"), std::u16string::npos);
    // Mode 0 with a missing region file only sizes the window to the background. A width other
    // than 8000 shows the failed picture was never applied.
    ASSERT_TRUE(CutWindowRegion(0, "/s/none.rgn", form));
    EXPECT_NE(form.Width(), 8000);
}

TEST(ResolutionFolder, PicksTheSetForTheScreenAreaWithStrictThresholds) {
    const struct {
        int Width;
        int Height;
        std::u16string_view Folder;
    } cases[] = {{1920, 1200, u"1920x1080/"},
                 {1920, 1080, u"1366x768/"},
                 {1366, 769, u"1366x768/"},
                 {1366, 768, u"960x540/"},
                 {1024, 768, u"960x540/"},
                 {960, 540, u""},
                 {800, 600, u""},
                 {3840, 2160, u"1920x1080/"}};
    // Each threshold is a strict comparison of area. 1920x1080 = 2073600 is not above the
    // 1920x1080 set, so it falls to 1366x768/. 1366x769 = 1050454 just passes 1049088. 1024x768 =
    // 786432 passes 518400. 800x600 = 480000 gets an empty folder.
    for (const auto& c : cases) {
        EXPECT_EQ(ResolutionFolderFor(c.Width, c.Height), c.Folder) << c.Width << "x" << c.Height;
    }
}

}  // namespace
}  // namespace vocatra
