/*
 * Mirrors the microphone settings of the chip's recording device on the Mic page and sends the
 * page's changes to it. Every request goes through Send, which passes it to the endpoint and then
 * drains at once whatever replies and recorded blocks have arrived. A reply that comes back
 * immediately is therefore applied before Send returns, while later replies wait for the next
 * OnSoundServerEvents. Apply turns replies into settings and pictures, and ShowGain lays out the
 * gain slider. FollowWatch starts and stops the endpoint's watch from pageShown_, kept_ and the
 * chip now served, and captureOpen_ gates both the capture calls and the level bar.
 */
#include "features/Microphone.h"

#include <string>
#include <utility>

#include "common/Diagnostics.h"
#include "features/CaptureLevel.h"
#include "ui/TwoStateControls.h"

namespace vocatra {
namespace {

constexpr std::int32_t kBoostTag = 21;
constexpr std::int32_t kMuteTag = 22;

// For example, -5 gives u"-5"; the ASCII digits widen one to one.
std::u16string Decimal(std::int32_t value) {
    const std::string text = std::to_string(value);
    return {text.begin(), text.end()};
}

}  // namespace

bool Microphone::ReadMicStateOfChip() {
    FollowWatch();  // a kept watch moves to the chip that came
    OpenCapture();
    ReadMicState();
    CloseCapture();
    // True only if a reply applied during the three Sends set it.
    return p_.MicStateKnown;
}

void Microphone::ReadMicState() {
    Send(MicOperation::ReadGain);
    Send(MicOperation::ReadBoost);
    Send(MicOperation::ReadMute);
}

// Opening the capture first lets level blocks start while the reads are under way.
void Microphone::EnterPage() {
    OpenCapture();
    // Watched before the reads, so that no change falls between them.
    pageShown_ = true;
    FollowWatch();
    ReadMicState();
}

// pageShown_ is cleared before FollowWatch, so the watch ends here unless it is kept.
void Microphone::LeavePage() {
    CloseCapture();
    pageShown_ = false;
    FollowWatch();
}

void Microphone::KeepWatched(bool kept) {
    kept_ = kept;
    FollowWatch();
}

// A watch is dropped when it is no longer wanted or when the chip served has changed; if it is
// still wanted, the next block starts one on the new chip. This way, at most one device is
// watched.
void Microphone::FollowWatch() {
    const bool wanted = pageShown_ || kept_;
    if (watching_ && (!wanted || !(watched_ == Chip()))) {
        p_.Endpoint.Watch(watched_, false);
        watching_ = false;
    }
    if (wanted && !watching_) {
        watched_ = Chip();
        p_.Endpoint.Watch(watched_, true);
        watching_ = true;
    }
}

void Microphone::ToggleMicBoost() {
    // With no boost control known, the press changes nothing and only warns.
    if (!boostOffered_) {
        WarnNoBoost();
        return;
    }
    SoundSettings& settings = p_.Face.MutableState().Settings;
    ToggleState(p_.Face, kBoostTag, settings.MicBoost);
    Send(MicOperation::WriteBoost, settings.MicBoost);
}

void Microphone::ToggleMicMute() {
    SoundSettings& settings = p_.Face.MutableState().Settings;
    ToggleState(p_.Face, kMuteTag, settings.MicMute);
    Send(MicOperation::WriteMute, settings.MicMute);
}

// With MicSliderTop 100, travel 200 and the slider's top at 150, the result is
// (100+200-150)*100/200 = 75 percent. A slider at the top of its travel gives 100.
void Microphone::SetMicGainFromSlider() {
    const SkinTable& skin = p_.Face.Skin();
    if (skin.MicSliderTravel <= 0) {
        return;  // a skin without travel has no position to read
    }
    const std::int32_t top = p_.Face.Form().Get("MicSliderImage").Top;
    const std::int32_t percent =
        (skin.MicSliderTop + skin.MicSliderTravel - top) * 100 / skin.MicSliderTravel;
    Diagnostic(u" " + Decimal(percent));
    Send(MicOperation::WriteGain, percent);
    // The read-back lets the reply's value place the slider where the device settled.
    Send(MicOperation::ReadGain);
}

void Microphone::FollowSkin() {
    ShowGain(p_.Face.MutableState().Settings.MicGainPercent);
}

// captureOpen_ keeps Open and Close in pairs, however often the page and the chip read call them.
void Microphone::OpenCapture() {
    if (captureOpen_) {
        return;
    }
    p_.Capture.Open(Chip());
    captureOpen_ = true;
}

void Microphone::CloseCapture() {
    if (!captureOpen_) {
        return;
    }
    p_.Capture.Close();
    captureOpen_ = false;
}

void Microphone::ListenToDeviceCheckBoxClick(bool ticked) {
    p_.Listen.SetListening(Chip(), ticked);
}

void Microphone::Send(MicOperation operation, std::int32_t value) {
    p_.Endpoint.Send({operation, Chip(), value});
    OnSoundServerEvents();
}

// The outer loop takes replies again until none are left.
void Microphone::OnSoundServerEvents() {
    // A reply may send the next request, whose reply may already be there.
    for (auto replies = p_.Endpoint.TakeReplies(); !replies.empty();
         replies = p_.Endpoint.TakeReplies()) {
        for (const MicReply& reply : replies) {
            Apply(reply);
        }
    }
    for (const std::string& block : p_.Capture.TakeBlocks()) {
        ShowLevel(block);
    }
    // The warning waits until every reply is applied, so several failed boost writes in one batch
    // warn only once.
    if (std::exchange(warnNoBoost_, false)) {
        WarnNoBoost();
    }
}

// A missing endpoint marks the state unknown; any status other than Done or NoControl leaves
// settings and pictures as they were.
void Microphone::Apply(const MicReply& reply) {
    if (reply.Status == MicStatus::NoEndpoint) {
        p_.MicStateKnown = false;
        return;
    }
    if (reply.Status != MicStatus::Done && reply.Status != MicStatus::NoControl) {
        return;
    }
    p_.MicStateKnown = true;
    SoundSettings& settings = p_.Face.MutableState().Settings;
    if (reply.Status == MicStatus::NoControl) {
        // Only the boost has a control to lack.
        boostOffered_ = false;
        // A failed read clears the boost silently, whereas a failed write also warns.
        warnNoBoost_ = warnNoBoost_ || reply.Operation == MicOperation::WriteBoost;
        settings.MicBoost = 0;
        ShowStateInPlace(p_.Face, kBoostTag, settings.MicBoost);
        return;
    }
    switch (reply.Operation) {
        case MicOperation::ReadGain:
            ShowGain(reply.Value);
            break;
        case MicOperation::ReadBoost:
            boostOffered_ = true;
            settings.MicBoost = reply.Value;
            // The replies may come while another page is shown.
            ShowStateInPlace(p_.Face, kBoostTag, settings.MicBoost);
            break;
        case MicOperation::ReadMute:
            settings.MicMute = reply.Value;
            ShowStateInPlace(p_.Face, kMuteTag, settings.MicMute);
            break;
        case MicOperation::WriteGain:
        case MicOperation::WriteMute:
        // Write replies carry nothing to show; the gain's read-back follows separately.
        case MicOperation::WriteBoost:
            break;
    }
}

// The inverse of the slider reading: with top 100 and travel 200, 75 percent gives 100+200-150 =
// 150. Integer division floors the product.
void Microphone::ShowGain(std::int32_t percent) {
    const SkinTable& skin = p_.Face.Skin();
    p_.Face.MutableState().Settings.MicGainPercent = percent;
    p_.Face.SetCaption("MicValueLabel", Decimal(percent));
    FormModel& form = p_.Face.Form();
    Control& slider = form.Get("MicSliderImage");
    slider.Top = skin.MicSliderTop + skin.MicSliderTravel - percent * skin.MicSliderTravel / 100;
    Control& barDown = form.Get("MicBarDownImage");
    barDown.AutoSize = false;
    // The bar-down is stretched so that its bottom meets the slider's bottom.
    barDown.Height = slider.Top + slider.Height - barDown.Top;
}

void Microphone::WarnNoBoost() {
    p_.Warn(p_.Face.LanguageText(u"LabelMicNoBoost"));
}

void Microphone::ShowLevel(std::string_view block) {
    if (!captureOpen_) {
        return;  // a block of a recording that was closed since
    }
    const std::int32_t length = p_.Face.Skin().MicProgressLength;
    Control& bar = p_.Face.Form().Get("MicProgressImage");
    // LevelBarWidth gets the old width too, so the new width can depend on the last one.
    bar.Width = LevelBarWidth(CaptureLevel(block, length), length, bar.Width);
    // The colour says how loud: green, yellow, then red near full scale, wherever the bar ends.
    bar.FullWidth = length;
}

}  // namespace vocatra
