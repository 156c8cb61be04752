/*
 * Shows the chosen room effect on the window and sends it to the driver extension. SelectEffect
 * first stores the choice in the settings, then redraws the buttons and finally sends it. That
 * order matters because SendEffect reads the effect back from the settings rather than taking it
 * as an argument.
 */
#include "features/Environment.h"

#include <string>

namespace vocatra {
namespace {

constexpr std::int32_t kFirstButtonTag = 16;
constexpr std::u16string_view kStems[] = {u"EffectButtonNon", u"EffectButtonTheater",
                                          u"EffectButtonBathroom", u"EffectButtonLivingroom",
                                          u"EffectButtonStoneGallery"};
constexpr std::u16string_view kPictures[] = {u"EffectPicNonImage", u"EffectPicTheaterImage",
                                             u"EffectPicBathroomImage", u"EffectPicLivingroomImage",
                                             u"EffectPicStoneGalleryImage"};

}  // namespace

void Environment::ShowEffectButtons(std::int32_t effect) {
    FormModel& form = face_.Form();
    // Effect i's button image and label carry tag 16 + i − 1, so effect 3 uses tag 18. The chosen
    // effect gets the "ImageDown" picture and the others get "ImageUp"; any control that is not
    // found is skipped.
    for (std::int32_t i = 1; i <= kEffectCount; ++i) {
        const bool chosen = i == effect;
        const std::u16string key =
            std::u16string(kStems[i - 1]) + (chosen ? u"ImageDown" : u"ImageUp");
        if (const Control* picture = form.FindImageByTag(kFirstButtonTag + i - 1)) {
            (void)face_.ShowPicture(picture->Name, key, chosen);
        }
        if (const Control* label = form.FindLabelByTag(kFirstButtonTag + i - 1)) {
            face_.ShowLabelColour(label->Name, u"LabelEffectNothing", chosen);
        }
    }
    // An effect outside 1 to 5 leaves every button up and the large picture unchanged.
    if (effect >= 1 && effect <= kEffectCount) {
        (void)face_.ShowPicture("EffectPicImage", kPictures[effect - 1]);
    }
}

void Environment::SelectEffect(std::int32_t effect) {
    settings_.CurrentEffect = effect;
    ShowEffectButtons(effect);
    SendEffect();
}

void Environment::SendEffect() {
    // The driver counts from 0, so effect 3 (Bathroom) is sent as 2 and then committed.
    driver_.SetEnvironment(static_cast<std::uint32_t>(settings_.CurrentEffect - 1));
    driver_.CommitEnvironment(1);
}

}  // namespace vocatra
