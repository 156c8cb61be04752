/*
 * Builds the About dialog from a fixed design: three wrapping, transparent Tahoma labels and a
 * stretched logo at set pixel positions. Each label then takes its entry from the language pack,
 * and the logo takes the skin's entry. The version's placeholder is filled before its entry is
 * applied, so the label holds the final text.
 */
#include "ui/AboutContent.h"

#include "common/Text.h"

namespace vocatra {
namespace {

constexpr std::u16string_view kDesignFace = u"Tahoma";
constexpr std::int32_t kDesignPixels = 15;

// The labels share a height of 18, auto-size, word wrap and transparency; only the name, position,
// width and colour differ.
Control DesignLabel(std::string name, std::int32_t left, std::int32_t top, std::int32_t width,
                    Colour colour) {
    Control label;
    label.Name = std::move(name);
    label.Kind = ControlKind::Label;
    label.Left = left;
    label.Top = top;
    label.Width = width;
    label.Height = 18;
    label.AutoSize = true;
    label.WordWrap = true;
    label.Transparent = true;
    label.Font = LabelFont{std::u16string(kDesignFace), kDesignPixels, false};
    label.FontColour = colour;
    return label;
}

Control DesignLogo() {
    Control logo;
    logo.Name = "LOGOVXImage";
    logo.Left = 16;
    logo.Top = 20;
    logo.Width = 57;
    logo.Height = 49;
    logo.Stretch = true;
    return logo;
}

// The labels show the pack's entries as released labels; the copy keeps the pack as it is.
void ApplyEntry(const LanguageTable& language, LanguageEntry entry, Control& label,
                const LabelMetrics& metrics) {
    ApplyLanguageEntry(entry, language.Global, label, LabelState::Released, metrics);
}

}  // namespace

Result<AboutContent> ComposeAbout(const LanguageTable& language, const SkinTable& skin,
                                  const SkinSource& source, const LabelMetrics& metrics,
                                  std::u16string_view version) {
    // The initialiser follows the field order of AboutContent: caption, text, version, logo, web,
    // close text. The caption is LabelMenu3's text and the close text LabelClose's.
    AboutContent about{
        language.Entry(u"LabelMenu3").Text,
        DesignLabel("AboutLabel", 88, 20, 373, RgbColour(0, 0, 0)),
        DesignLabel("VersionLabel", 88, 51, 373, RgbColour(0, 0, 0)),
        DesignLogo(),
        DesignLabel("WebLabel", 88, 76, 373, RgbColour(0, 0, 255)),
        language.Entry(u"LabelClose").Text,
    };
    ApplyEntry(language, language.Entry(u"LabelAbout"), about.Text, metrics);
    // The label is sized to the text with the version in it.
    LanguageEntry versionEntry = language.Entry(u"LabelVersion");
    versionEntry.Text = FillPlaces(versionEntry.Text, {version});
    ApplyEntry(language, std::move(versionEntry), about.Version, metrics);
    // Only the logo can fail. Labels filled before it are dropped with the partly built content,
    // and the web label is never filled.
    if (Status logo = ApplySkinEntry(skin.AboutLogo, about.Logo, source); !logo) {
        return logo.error();
    }
    ApplyEntry(language, language.Entry(u"LabelWeb"), about.Web, metrics);
    return about;
}

}  // namespace vocatra
