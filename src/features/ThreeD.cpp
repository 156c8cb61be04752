/*
 * Keeps the 3D page's four level sliders, their value labels, the chip memory's 3D levels and the
 * settings in step. A moved slider first pulls its partner according to the link mode. All four
 * levels are then read back from the slider tops with the skin's travel, stored, and written to
 * the chip, left pair before right pair. Show3dSliders goes the other way, turning the stored
 * levels into tops. D3Reset returns to the default table and writes the registers only when the
 * chip opens and writes are enabled.
 */
#include "features/ThreeD.h"

#include <string>

#include "features/SliderMath.h"
#include "ui/TwoStateControls.h"

namespace vocatra {
namespace {

constexpr std::int32_t kFbmTag = 13;
constexpr std::int32_t kLeftBeta = 34;
constexpr std::int32_t kLeftAlpha = 35;
constexpr std::int32_t kRightBeta = 36;
constexpr std::int32_t kRightAlpha = 37;
// Top of the highest plus top of the lowest position: an inverse link mirrors the travel.
constexpr std::int32_t kMirror = kD3SliderHighestTop + kD3SliderLowestTop;

constexpr std::string_view kSliders[] = {"D3LBetaSliderImage", "D3LAlphaSliderImage",
                                         "D3RBetaSliderImage", "D3RAlphaSliderImage"};
constexpr std::u16string_view kAlphaPictures[] = {u"D3AlphaIndepImage", u"D3AlphaDepImage",
                                                  u"D3AlphaInvImage"};
constexpr std::u16string_view kBetaPictures[] = {u"D3BetaIndepImage", u"D3BetaDepImage",
                                                 u"D3BetaInvImage"};

bool IsBeta(std::int32_t tag) {
    return tag == kLeftBeta || tag == kRightBeta;
}

// The same kind of slider on the other side.
std::int32_t Partner(std::int32_t tag) {
    // Tags 34 and 35 map to 36 and 37, and 36 and 37 map back to 34 and 35, pairing each left
    // slider with the right one of its kind.
    return tag <= kLeftAlpha ? tag + 2 : tag - 2;
}

}  // namespace

std::string_view D3SliderName(std::int32_t tag) {
    // Tags 34 to 37 index the four names in order, 0 to 3.
    return kSliders[tag - kLeftBeta];
}

void ThreeD::StartUp() {
    settings_.Enabled3D = 0;
    settings_.Fbm = 1;
    memory_.D3 = ConfigImage::Load3dDefaults();
    memory_.D3 = memory_.Image.Load3dFromImage();
}

std::int32_t ThreeD::Level(std::int32_t tag) {
    return D3LevelFromTop(face_.Form().Get(D3SliderName(tag)).Top, Travel());
}

void ThreeD::Set3dFromSliders(std::int32_t movedTag) {
    FormModel& form = face_.Form();
    const Link link = IsBeta(movedTag) ? BetaLink : AlphaLink;
    const std::int32_t top = form.Get(D3SliderName(movedTag)).Top;
    if (link != Independent) {
        // Same copies the top. Inverse mirrors it, so a slider at the highest top puts its partner
        // at the lowest.
        form.Get(D3SliderName(Partner(movedTag))).Top = link == Same ? top : kMirror - top;
    }
    D3Params& d3 = memory_.D3;
    // Levels beyond a nibble stand for a skin whose travel is not the drag range; the register
    // commands refuse them, so they are kept as they are.
    d3.LeftBeta = static_cast<std::uint8_t>(Level(kLeftBeta));
    d3.LeftAlpha = static_cast<std::uint8_t>(Level(kLeftAlpha));
    settings_.LeftBeta = d3.LeftBeta;
    settings_.LeftAlpha = d3.LeftAlpha;
    // The left levels are written before the right sliders are read; the right pair follows with a
    // second write.
    chip_.Write3dLevels(settings_.WritesEnabled != 0);
    d3.RightBeta = static_cast<std::uint8_t>(Level(kRightBeta));
    d3.RightAlpha = static_cast<std::uint8_t>(Level(kRightAlpha));
    settings_.RightBeta = d3.RightBeta;
    settings_.RightAlpha = d3.RightAlpha;
    chip_.Write3dLevels(settings_.WritesEnabled != 0);
    Show3dValues();
}

void ThreeD::Show3dSliders() {
    const D3Params& d3 = memory_.D3;
    const std::int32_t levels[] = {d3.LeftBeta, d3.LeftAlpha, d3.RightBeta, d3.RightAlpha};
    for (std::int32_t tag = kLeftBeta; tag <= kRightAlpha; ++tag) {
        // The levels array is in the same order as the tags, so tag - kLeftBeta selects the
        // matching level.
        face_.Form().Get(D3SliderName(tag)).Top = D3TopFromLevel(levels[tag - kLeftBeta], Travel());
    }
    ShowState(face_, kFbmTag, settings_.Fbm);
    Show3dValues();
}

void ThreeD::Show3dValues() {
    for (std::int32_t tag = kLeftBeta; tag <= kRightAlpha; ++tag) {
        // A tag without a label is skipped; the label shows the level read back from the slider's
        // top.
        if (Control* label = face_.Form().FindLabelByTag(tag)) {
            const std::string text = std::to_string(Level(tag));
            // The level's decimal digits are widened one by one into the caption's characters.
            label->Caption.assign(text.begin(), text.end());
        }
    }
}

void ThreeD::ToggleFbm() {
    ToggleState(face_, kFbmTag, settings_.Fbm);
    chip_.WriteFbm(settings_.Fbm != 0);
}

void ThreeD::CycleLink(Link& link, std::string_view control, const std::u16string_view (&keys)[3]) {
    // Cycles Independent, Same, Inverse and back: Inverse (2) + 1 wraps to Independent (0).
    link = static_cast<Link>((link + 1) % 3);
    (void)face_.ShowModePicture(control, keys[link]);
}

void ThreeD::CycleAlphaLink() {
    CycleLink(AlphaLink, "D3AlphaImage", kAlphaPictures);
}

void ThreeD::CycleBetaLink() {
    CycleLink(BetaLink, "D3BetaImage", kBetaPictures);
}

void ThreeD::D3Reset() {
    memory_.D3 = ConfigImage::Load3dDefaults();
    settings_.Fbm = 1;
    Show3dSliders();
    // The sliders and FBM are shown from the defaults even when the chip does not open.
    const ChipHandle handle = chip_.Open();
    if (handle && settings_.WritesEnabled) {
        Write3dRegisters(*handle, memory_.D3);
    }
}

}  // namespace vocatra
