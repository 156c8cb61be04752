/*
 * Builds the main window's design as a list of controls. A DesignBuilder appends each control with
 * its kind, Tag and design defaults, and the Add functions call it group by group. The vector
 * order is the drawing order, so BuildMainForm calls the groups in a fixed sequence and adds the
 * two check boxes last. Controls that belong together, such as a picture and its caption label,
 * are linked only by a shared Tag. The finished list goes to a FormModel with the design width and
 * height.
 */
#include "ui/MainFormDesign.h"

#include <array>
#include <string>
#include <vector>

namespace vocatra {
namespace {

// The system colours of the design, resolved to the values of a default desktop theme.
constexpr Colour kWindowColour = RgbColour(255, 255, 255);
constexpr Colour kWindowTextColour = RgbColour(0, 0, 0);
constexpr Colour kMenuColour = RgbColour(240, 240, 240);
constexpr Colour kHighlightColour = RgbColour(0, 120, 215);
constexpr Colour kInactiveCaptionColour = RgbColour(191, 205, 219);
constexpr Colour kAqua = RgbColour(0, 255, 255);
constexpr Colour kWhite = RgbColour(255, 255, 255);
constexpr Colour kCaptionColour = 16054696;  // a pale cyan

// Every label gets this face unless a caller passes another.
constexpr std::u16string_view kSansSerif = u"MS Sans Serif";

// These are bit flags for Picture: bit 1 sets Stretch, bit 2 sets Transparent, and kBoth sets
// both.
enum PictureFlags : unsigned { kNeither = 0, kStretch = 1, kTransparent = 2, kBoth = 3 };

// The five bands, lowest first, as the control names spell them.
constexpr std::array<std::string_view, 5> kBands{"60Hz", "300Hz", "1200Hz", "3600Hz", "12000Hz"};
// These are upper-case captions paired by index with kBands, so kBands[2] "1200Hz" is shown as
// "1200HZ".
constexpr std::array<std::u16string_view, 5> kBandCaptions{u"60HZ", u"300HZ", u"1200HZ", u"3600HZ",
                                                           u"12000HZ"};

// Collects controls in the order they are added. Each method returns a reference into the vector,
// which stays valid only until the next Add, since emplace_back may move the elements.
class DesignBuilder {
  public:
    Control& Picture(std::string name, std::int32_t tag, unsigned flags, bool visible = true) {
        Control& control = Add(std::move(name), ControlKind::Picture, tag);
        control.Stretch = (flags & kStretch) != 0;
        control.Transparent = (flags & kTransparent) != 0;
        control.Visible = visible;
        // Pictures start at 32 by 32, and nothing in this file changes a picture's size
        // afterwards.
        control.Width = 32;
        control.Height = 32;
        return control;
    }

    // A label with the design's default look; the callers below give each group its own.
    Control& Label(std::string name, std::int32_t tag, std::u16string_view caption) {
        Control& control = Add(std::move(name), ControlKind::Label, tag);
        control.Caption = caption;
        control.Font = LabelFont{std::u16string(kSansSerif), 11, false};
        control.FontColour = kWindowTextColour;
        control.Width = 80;
        control.Height = 16;
        return control;
    }

    Control& Styled(std::string name, std::int32_t tag, std::u16string_view caption,
                    TextAlignment alignment, bool autoSize, std::int32_t pixels, bool bold,
                    Colour colour, std::u16string_view face = kSansSerif) {
        // Builds on Label and then overrides alignment, auto-size, font and colour, so the 80 by
        // 16 size from Label is kept.
        Control& control = Label(std::move(name), tag, caption);
        control.Alignment = alignment;
        control.AutoSize = autoSize;
        control.Font = LabelFont{std::u16string(face), pixels, bold};
        control.FontColour = colour;
        return control;
    }

    // The bold, centred captions of the buttons on the pages.
    Control& Button(std::string name, std::int32_t tag, std::u16string_view caption,
                    Colour colour = kCaptionColour) {
        // The look is fixed: centred, not auto-sized, bold, size 13 and the default face, with
        // only the colour chosen by the caller.
        return Styled(std::move(name), tag, caption, TextAlignment::Center, false, 13, true,
                      colour);
    }

    Control& Separator(std::string name, bool visible) {
        // Bevels carry Tag 0 and a fixed 8 by 17 size; only their visibility varies.
        Control& control = Add(std::move(name), ControlKind::Bevel, 0);
        control.Width = 8;
        control.Height = 17;
        control.Visible = visible;
        return control;
    }

    Control& Swatch(std::string name, std::int32_t tag) {
        Control& control = Add(std::move(name), ControlKind::Shape, tag);
        control.Width = 20;
        control.Height = 20;
        return control;
    }

    Control& CheckBox(std::string name, std::u16string_view caption, std::int32_t left,
                      std::int32_t top, bool visible, bool enabled) {
        // Starts as a label so it takes the default font and colour, then changes its kind. It is
        // the only control in this file given a position.
        Control& control = Label(std::move(name), 0, caption);
        control.Kind = ControlKind::CheckBox;
        control.Left = left;
        control.Top = top;
        control.Width = 97;
        control.Height = 17;
        control.Visible = visible;
        control.Enabled = enabled;
        return control;
    }

    // Moves the list out and leaves the builder's vector moved-from, so call it once, after every
    // group has been added.
    std::vector<Control> Take() { return std::move(controls_); }

  private:
    // Appends a default-constructed control and fills only its name, kind and Tag; the callers set
    // the rest.
    Control& Add(std::string name, ControlKind kind, std::int32_t tag) {
        Control& control = controls_.emplace_back();
        control.Name = std::move(name);
        control.Kind = kind;
        control.Tag = tag;
        return control;
    }

    std::vector<Control> controls_;
};

// Concatenates the three parts: Name("EQ", "60Hz", "BarImage") gives "EQ60HzBarImage".
std::string Name(std::string_view prefix, std::string_view middle, std::string_view suffix) {
    return std::string(prefix) + std::string(middle) + std::string(suffix);
}

// Adds the title area: the window picture, and three menu buttons whose picture and label share
// Tags 2 to 4. It also adds a hidden sync picture and label on Tag 28, four bevels of which only
// the first is hidden, and the header captions.
void AddTitleArea(DesignBuilder& d) {
    d.Picture("MainFormImage", 0, kTransparent);
    d.Picture("Menu1Image", 2, kBoth);
    d.Picture("Menu2Image", 3, kBoth);
    d.Picture("Menu3Image", 4, kBoth);
    d.Picture("SyncImage", 28, kNeither, false);
    // Styled returns the new label, so its Visible can be set in the same statement.
    d.Styled("SyncLabel", 28, u"Synchronization", TextAlignment::Right, false, 11, false,
             kInactiveCaptionColour)
        .Visible = false;
    d.Separator("Bevel1", false);
    d.Separator("Bevel2", true);
    d.Separator("Bevel3", true);
    d.Separator("Bevel4", true);
    d.Styled("Menu1Label", 2, u"Save", TextAlignment::Center, false, 13, true, kMenuColour);
    d.Styled("Menu2Label", 3, u"Load", TextAlignment::Center, false, 13, true, kMenuColour);
    d.Styled("Menu3Label", 4, u"About", TextAlignment::Center, false, 13, true, kMenuColour);
    d.Styled("SettingLabel", 0, u"Setting", TextAlignment::Right, false, 11, false, kWindowColour);
    d.Styled("SXLabel", 0, u"S1", TextAlignment::Left, false, 11, false, kWindowColour);
    d.Styled("CompanyNameLabel", 0, u"Vocatra", TextAlignment::Left, true, 24, true, kWhite,
             u"Consolas");
    d.Styled("FeaturesLabel", 0, u"Audio", TextAlignment::Left, true, 33, false, kWhite,
             u"Consolas");
    // Starts empty; ShowDeviceState fills it from the language entry of the device state.
    d.Styled("DeviceActiveLabel", 0, u"", TextAlignment::Center, false, 11, false, kAqua);
    d.Picture("LEDImage", 51, kNeither);
}

// Adds the EQ page. Each band gets a bar picture with Tag 129 plus the band, a caption, and a
// hidden value picture and value label with Tag 29 plus the band. The EQ-EN, reset and preset
// buttons follow.
void AddEqPage(DesignBuilder& d) {
    d.Picture("Back_EQImage", 0, kStretch);
    // The bands stand in the design's alphabetical order of their names.
    for (std::size_t band : {4u, 2u, 1u, 3u, 0u}) {
        // The indices 4, 2, 1, 3, 0 give "12000Hz", "1200Hz", "300Hz", "3600Hz", "60Hz", while
        // each Tag still follows the band index.
        const std::string_view b = kBands[band];
        const auto tag = static_cast<std::int32_t>(band);
        // For band 4 (12000Hz) this makes EQ12000HzBarImage with Tag 133.
        d.Picture(Name("EQ", b, "BarImage"), 129 + tag, kBoth);
        d.Styled(Name("EQ", b, "Label"), 0, kBandCaptions[band], TextAlignment::Left, true, 13,
                 true, kWindowTextColour, u"Sakkal Majalla");
        d.Picture(Name("EQ", b, "ValueImage"), 0, kNeither, false);
        d.Label(Name("EQ", b, "ValueLabel"), 29 + tag, u"0").Visible = false;
        // The 3D-EN button is added right after the 3600Hz group, so it is drawn between that band
        // and the 60Hz band.
        if (band == 3) {
            d.Picture("EQ3DENImage", 8, kStretch);
            d.Button("EQ3DENLabel", 8, u"3D-EN");
        }
    }
    for (int i = 1; i <= 5; ++i) {
        d.Picture("EQButtonLineImage" + std::to_string(i), 0, kTransparent);
    }
    d.Picture("EQEQENImage", 7, kStretch);
    d.Button("EQEQENLabel", 7, u"EQ-EN");
    d.Picture("EQGraduationImage", 0, kBoth);
    d.Picture("EQResetImage", 5, kStretch);
    d.Button("EQResetLabel", 5, u"RESET");
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        d.Picture("EQS" + n + "Image", 8 + i, kStretch);
        // These get Tags 9 to 12 and captions S1 to S4, and S1 starts in the highlight colour. The
        // digit is built as u'0' plus i, which holds for i up to 9.
        d.Button("EQS" + n + "Label", 8 + i, u"S" + std::u16string(1, char16_t(u'0' + i)),
                 i == 1 ? kHighlightColour : kCaptionColour);
    }
}

void Add3dPage(DesignBuilder& d) {
    d.Picture("Back_3DImage", 0, kStretch);
    d.Picture("D33DENImage", 0, kBoth);
    d.Button("D33DENLabel", 0, u"3D-EN");
    d.Picture("D3AlphaImage", 14, kBoth);
    d.Picture("D3BetaImage", 15, kBoth);
    d.Picture("D3ButtonLineImage1", 0, kBoth);
    d.Picture("D3ButtonLineImage2", 0, kBoth);
    d.Picture("D3ConnectionImage", 0, kBoth);
    d.Styled("D3ConnectLabel", 0, u"Connection", TextAlignment::Center, false, 11, false, kWhite)
        .Opaque = true;
    d.Picture("D3FBMImage", 13, kBoth);
    d.Button("D3FBMLabel", 13, u"FBM");
    // Slider Tags: 34 left beta, 35 left alpha, 36 right beta, 37 right alpha.
    for (std::string_view side : {"L", "R"}) {
        const std::int32_t base = side == "L" ? 34 : 36;
        for (std::string_view kind : {"Alpha", "Beta"}) {
            const std::string group = Name("D3", side, kind);
            // Beta takes the side's base and Alpha takes the base plus one, so D3LAlpha gets 35
            // and D3RBeta gets 36. A group's slider picture and hidden value label share that Tag.
            const std::int32_t tag = kind == "Beta" ? base : base + 1;
            // Only the left beta bar is drawn transparent without stretching; every other bar uses
            // both flags.
            d.Picture(group + "BarImage", 0, group == "D3LBeta" ? kTransparent : kBoth);
            d.Picture(group + "GraduationImage", 0, kBoth);
            // The caption widens the ASCII kind name character by character, so "Alpha" becomes
            // u"Alpha".
            d.Label(group + "Label", 0, std::u16string(kind.begin(), kind.end())).Visible = false;
            d.Picture(group + "SliderImage", tag, kBoth);
            d.Picture(group + "ValueImage", 0, kBoth, false);
            d.Label(group + "ValueLabel", tag, u"0").Visible = false;
        }
        const std::string channel = Name("D3", side, "Channel");
        d.Picture(channel + "Image", 0, kBoth);
        d.Styled(channel + "Label", 0, side == "L" ? u"Left" : u"Right", TextAlignment::Center,
                 false, 12, true, kWhite)
            .Opaque = true;
    }
    d.Picture("D3ResetImage", 6, kBoth);
    d.Button("D3ResetLabel", 6, u"RESET");
}

// Effect captions are centred, bold, size 11 and in the caption colour, with an optional face.
Control& EffectLabel(DesignBuilder& d, std::string name, std::int32_t tag,
                     std::u16string_view caption, std::u16string_view face = kSansSerif) {
    return d.Styled(std::move(name), tag, caption, TextAlignment::Center, false, 11, true,
                    kCaptionColour, face);
}

// Adds the backgrounds and controls of the Mic and Virtual 7.1 pages. The mic value label shares
// Tag 38 with the mic slider in AddStatusAndSliders, and the speaker pictures take Tags 39 to 47.
void AddMicAndVirtualBackgrounds(DesignBuilder& d) {
    d.Picture("Back_EffectImage", 0, kStretch);
    for (int i = 1; i <= 4; ++i) {
        d.Picture("EffectButtonLineImage" + std::to_string(i), 0, kStretch);
    }
    d.Picture("Back_MicImage", 0, kStretch);
    d.Picture("MicBoostImage", 21, kBoth);
    d.Button("MicBoostLabel", 21, u"Mic Boost");
    d.Picture("MicGainImage", 0, kBoth);
    d.Styled("MicGainLabel", 0, u"Mic Gain", TextAlignment::Center, false, 12, false, kWhite);
    d.Picture("MicMuteImage", 22, kStretch);
    d.Button("MicMuteLabel", 22, u"Mic Mute");
    d.Picture("MicPicImage", 0, kBoth);
    d.Picture("MicValueImage", 0, kBoth);
    d.Styled("MicValueLabel", 38, u"0", TextAlignment::Center, false, 11, false, kWindowColour);
    d.Picture("Back_Virtual7p1Image", 0, kStretch);
    d.Picture("VirtualEnableImage", 47, kBoth);
    d.Picture("VirtualPicImage", 0, kBoth);
    d.Picture("VirtualRBImage", 46, kBoth);
    d.Picture("VirtualRImage", 40, kBoth);
    d.Picture("VirtualRSImage", 44, kBoth);
    d.Picture("VirtualSUBImage", 42, kBoth);
    d.Picture("VirtualLSImage", 43, kBoth);
    d.Picture("VirtualLImage", 39, kBoth);
    d.Picture("VirtualLBImage", 45, kBoth);
    d.Picture("VirtualCImage", 41, kTransparent);
}

// Each effect choice is a picture and a label sharing one Tag from 16 to 20. The pictures and
// labels interleave, so this order decides which of them is drawn over which.
void AddEffectButtons(DesignBuilder& d) {
    d.Picture("EffectPicImage", 0, kStretch);
    d.Picture("EffectButtonNonImage", 16, kBoth);
    EffectLabel(d, "EffectNonLabel", 16, u"Nothing");
    d.Picture("EffectButtonTheaterImage", 17, kBoth);
    EffectLabel(d, "EffectTheaterLabel", 17, u"Theater");
    d.Picture("EffectButtonStoneGalleryImage", 20, kBoth);
    d.Picture("EffectButtonLivingroomImage", 19, kBoth);
    EffectLabel(d, "EffectLivingroomLabel", 19, u"Living room", u"Sans Serif");
    d.Picture("EffectButtonBathroomImage", 18, kBoth);
    EffectLabel(d, "EffectStoneGalleryLabel", 20, u"StoneGallery");
    EffectLabel(d, "EffectBathroomLabel", 18, u"Bathroom");
}

void AddVirtualButtonsAndTabs(DesignBuilder& d) {
    d.Picture("VirtualNarrowImage", 52, kNeither);
    d.Picture("VirtualEnlargeImage", 53, kNeither);
    d.Button("VirtualNarrowLabel", 52, u"Narrow");
    d.Button("VirtualEnlargeLabel", 53, u"Enlarge");
    d.Picture("VirtualClockwiseImage", 49, kStretch);
    d.Picture("VirtualCounterclockwiseImage", 50, kStretch);
    d.Button("VirtualClockwiseLabel", 49, u"CW");
    d.Button("VirtualCounterclockwiseLabel", 50, u"CCW");
    // Adds a page tab whose picture and label share the Tag. The picture's visibility and the
    // label's Enabled both follow shown, while the label itself stays visible.
    const auto tab = [&d](std::string page, std::int32_t tag, std::u16string_view caption,
                          bool shown) {
        d.Picture("Page" + page + "Image", tag, kNeither, shown);
        d.Styled("Page" + page + "Label", tag, caption, TextAlignment::Center, true, 13, false,
                 kWindowColour)
            .Enabled = shown;
    };
    tab("EQ", 23, u"EQ", true);
    tab("3D", 24, u"3D", false);  // the 3D page has no usable tab
    tab("Effect", 25, u"Effect", true);
    tab("Mic", 26, u"Mic", true);
    tab("Virtual7p1", 27, u"Virtual7.1", true);
    // This shares Tag 47 with VirtualEnableImage, which was added earlier with the Virtual page
    // pictures.
    d.Button("VirtualENLabel", 47, u"7ch1-EN");
    d.Picture("VirtualResetImage", 48, kBoth);
    d.Button("VirtualResetLabel", 48, u"RESET");
}

// Adds the device pictures and labels, the EQ bar-down pictures (Tags 229 to 233) and the EQ
// sliders (Tags 29 to 33, shared with the EQ value labels). It then adds the window buttons and
// the mic slider parts.
void AddStatusAndSliders(DesignBuilder& d) {
    d.Picture("MainLeftImage", 0, kNeither);
    d.Picture("DeviceInImage", 54, kNeither);
    d.Picture("DeviceOutImage", 55, kNeither);
    for (std::string_view name : {"DeviceInLabel", "DeviceOutLabel"}) {
        // DeviceInLabel takes Tag 54 and DeviceOutLabel takes 55, matching the Tags of the
        // pictures above.
        d.Styled(std::string(name), name == "DeviceInLabel" ? 54 : 55, u"", TextAlignment::Left,
                 true, 11, false, kWindowColour)
            .Opaque = true;
    }
    for (std::size_t band = 0; band < kBands.size(); ++band) {
        d.Picture(Name("EQ", kBands[band], "BarDownImage"), 229 + std::int32_t(band), kStretch);
    }
    for (std::size_t band = 0; band < kBands.size(); ++band) {
        d.Picture(Name("EQ", kBands[band], "SliderImage"), 29 + std::int32_t(band), kBoth);
    }
    d.Picture("DeviceActiveImage", 0, kBoth);
    d.Picture("LogoImage", 0, kBoth);
    // The bee picture starts hidden; ShowPage shows it only on the Virtual 7.1 page while a test
    // tone runs.
    d.Picture("BeeImage", 0, kBoth, false);
    d.Picture("CloseImage", 0, kBoth);
    d.Picture("MinimizeImage", 1, kBoth);
    d.Picture("MicButtonLineImage", 0, kStretch);
    d.Picture("MicProgressImage", 0, kBoth);
    d.Picture("MicGraduationImage", 0, kBoth);
    d.Picture("MicBarImage", 138, kBoth);
    d.Picture("MicBarDownImage", 238, kStretch);
    d.Picture("MicSliderImage", 38, kBoth);
}

// The LED colour controls of the main window; nothing shows them.
void AddLedColours(DesignBuilder& d) {
    for (int i = 1; i <= 10; ++i) {
        // The names use two digits and the Tags run from 151 to 160: i = 3 gives Color03Shape with
        // Tag 153, and i = 10 gives Color10Shape with Tag 160.
        d.Swatch((i < 10 ? "Color0" : "Color") + std::to_string(i) + "Shape", 150 + i);
    }
    // Adds a check picture at 337 plus the offset, a caption taken from the name, and, when asked,
    // a slider at 437 plus the offset. For example, Flash with offset 1 gets 338 and 438.
    const auto group = [&d](std::string name, std::int32_t offset, bool withSlider) {
        d.Picture("Color" + name + "CheckImage", 337 + offset, kNeither);
        d.Label("Color" + name + "Label", 0, std::u16string(name.begin(), name.end()));
        if (withSlider) {
            d.Picture("Color" + name + "SliderImage", 437 + offset, kNeither);
        }
    };
    // Rainbow gets no slider here; its slider, with Tag 439, is added separately below, after the
    // rainbow bar.
    group("Rainbow", 2, false);
    d.Picture("ColorFlashBarImage", 238, kNeither);
    group("Flash", 1, true);
    d.Picture("ColorPaletteCImage", 0, kNeither);
    d.Picture("ColorPaletteImage", 0, kNeither);
    d.Swatch("ColorPaletteShape", 0);
    d.Picture("ColorPulsatingBarImage", 237, kNeither);
    group("Pulsating", 0, true);
    d.Picture("ColorSelectImage", 0, kNeither);
    d.Swatch("ColorSelectShape", 0);
    d.Picture("ColorRainbowBarImage", 239, kNeither);
    d.Picture("ColorRainbowSliderImage", 439, kNeither);
    d.Picture("PageLEDImage", 228, kNeither);
    d.Styled("PageLEDLabel", 228, u"LED", TextAlignment::Center, true, 13, false, kWindowColour);
    d.Separator("Bevel5", false);
}

}  // namespace

// The group calls run in drawing order, so reordering them changes which controls paint over
// which.
FormModel BuildMainForm() {
    DesignBuilder d;
    AddTitleArea(d);
    AddEqPage(d);
    Add3dPage(d);
    AddMicAndVirtualBackgrounds(d);
    AddEffectButtons(d);
    AddVirtualButtonsAndTabs(d);
    AddStatusAndSliders(d);
    AddLedColours(d);
    // The plain check boxes are child windows and lie above every painted control.
    d.CheckBox("BeeCheckBox", u"Bee", 408, 470, true, true);
    d.CheckBox("ListenToDeviceCheckBox", u"ListenToDevice", 520, 470, false, false);
    return FormModel(kMainFormDesignWidth, kMainFormDesignHeight, d.Take());
}

}  // namespace vocatra
