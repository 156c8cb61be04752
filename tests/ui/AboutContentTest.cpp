/*
 * Tests ComposeAbout, which builds the About window's content from a language table and a skin
 * table, measuring text with the fake measurer and loading pictures with the fake loader. The
 * fixture fills a pack with a global colour, font and size, a few labels and a logo name whose
 * suffix gives the fake loader its size. Compose always passes the version "1.2.3", and a test may
 * change the tables and compose again to see the effect.
 */
#include "ui/AboutContent.h"

#include <gtest/gtest.h>

#include "ui/FakeUiPlatform.h"

namespace vocatra {
namespace {

class AboutContentTest : public testing::Test {
  protected:
    AboutContentTest() {
        language_.Global.ColorUp = RgbColour(1, 2, 3);
        language_.Global.Font = u"DejaVu Sans";
        language_.Global.FontSize = 9;
        language_.MutableEntry(u"LabelMenu3").Text = u"Info";
        LanguageEntry& web = language_.MutableEntry(u"LabelWeb");
        web.Text = u"https://example.org/";
        web.ColorUp = RgbColour(0, 0, 200);
        web.HasColorUp = true;
        language_.MutableEntry(u"LabelVersion").Text = u"Version %1";
        language_.MutableEntry(u"LabelClose").Text = u"Schließen";
        // The fake loader reads 40 x 30 from this name, which the logo checks below expect.
        skin_.AboutLogo.FileName = u"logo_40x30.png";
    }

    Result<AboutContent> Compose() {
        // The fake loader is always given the folder /skin/.
        return ComposeAbout(language_, skin_, SkinSource{u"/skin/", loader_}, {measurer_},
                            u"1.2.3");
    }

    LanguageTable language_;
    SkinTable skin_;
    test::FakePictureLoader loader_;
    test::FakeTextMeasurer measurer_;
};

TEST_F(AboutContentTest, TakesCaptionTextsAndLogoFromThePacks) {
    const Result<AboutContent> about = Compose();
    ASSERT_TRUE(about);
    EXPECT_EQ(about->Caption, u"Info");
    EXPECT_FALSE(about->Text.Visible);  // the pack gives no text
    EXPECT_TRUE(about->Web.Visible);
    EXPECT_EQ(about->Web.Caption, u"https://example.org/");
    EXPECT_EQ(about->Web.FontColour, RgbColour(0, 0, 200));
    EXPECT_EQ(about->Web.Font.Face, u"DejaVu Sans");
    EXPECT_EQ(about->Web.Font.PixelHeight, 12);  // 9 points at 96 dots per inch
    EXPECT_EQ(about->Web.Left, 88);
    EXPECT_TRUE(about->Version.Visible);
    EXPECT_EQ(about->Version.Caption, u"Version 1.2.3");
    EXPECT_EQ(about->Version.Width, 13 * 7);  // sized to the text with the version in it
    EXPECT_EQ(about->CloseText, u"Schließen");
    EXPECT_TRUE(about->Logo.Visible);
    // The loader records file names only, so this shows the logo was loaded exactly once.
    EXPECT_EQ(loader_.Loaded, std::vector<std::string>{"logo_40x30.png"});
    EXPECT_EQ(about->Logo.Left, 16);
    EXPECT_EQ(about->Logo.Width, 40);  // natural size: the entry gives none
    EXPECT_EQ(about->Logo.Height, 30);

    // Giving LabelAbout a text makes the text label show; setting the web text to "(null)" hides
    // the web label, as an empty text would.
    language_.MutableEntry(u"LabelAbout").Text = u"About Vocatra";
    language_.MutableEntry(u"LabelWeb").Text = u"(null)";
    const Result<AboutContent> again = Compose();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->Text.Visible);
    EXPECT_EQ(again->Text.Caption, u"About Vocatra");
    EXPECT_EQ(again->Text.FontColour, RgbColour(1, 2, 3));  // the pack's global colour
    EXPECT_FALSE(again->Web.Visible);
}

TEST_F(AboutContentTest, ALogoThatCannotBeLoadedIsAnError) {
    // The fake loader refuses any extension other than .png and .bmp, so this logo fails and its
    // error must name the file.
    skin_.AboutLogo.FileName = u"logo.gif";
    const Result<AboutContent> about = Compose();
    ASSERT_FALSE(about);
    EXPECT_NE(about.error().message.find(u"logo.gif"), std::u16string::npos);
}

}  // namespace
}  // namespace vocatra
