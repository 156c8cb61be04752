/*
 * Reads and writes one boolean mixer control on an ALSA control device, through alsa-lib loaded at
 * run time. OpenAgc opens the device, addresses a value at the control by interface and name, and
 * reads its current state into that value; both public functions start from it, so a write always
 * reads the element first and then changes only its first boolean. Each call opens the device
 * anew, and the deleters free the value and close the device when the AgcElement goes out of
 * scope, on every early return as well.
 */
#include "platform/linux/AlsaAgcControl.h"

#include <memory>

#include "platform/linux/AlsaLibrary.h"

namespace vocatra {
namespace {

constexpr char kControlName[] = "Auto Gain Control";

struct CtlClose {
    void operator()(snd_ctl_t* ctl) const { Alsa().snd_ctl_close(ctl); }
};
struct ValueFree {
    void operator()(snd_ctl_elem_value_t* value) const { Alsa().snd_ctl_elem_value_free(value); }
};
struct IdFree {
    void operator()(snd_ctl_elem_id_t* id) const { Alsa().snd_ctl_elem_id_free(id); }
};
using CtlPtr = std::unique_ptr<snd_ctl_t, CtlClose>;
using ValuePtr = std::unique_ptr<snd_ctl_elem_value_t, ValueFree>;
using IdPtr = std::unique_ptr<snd_ctl_elem_id_t, IdFree>;

// The open control device and a value addressed at the control; none without either.
struct AgcElement {
    CtlPtr Ctl;
    ValuePtr Value;
};

std::optional<AgcElement> OpenAgc(const std::string& controlDevice) {
    snd_ctl_t* ctl = nullptr;
    // The empty-name and library checks come before any Alsa() call, because Alsa() dereferences
    // the table and must not run when alsa-lib did not load.
    if (controlDevice.empty() || AlsaLibrary() == nullptr ||
        Alsa().snd_ctl_open(&ctl, controlDevice.c_str(), 0) < 0) {
        return std::nullopt;
    }
    // The device is owned from here on, so each failing step below closes it on return.
    AgcElement element{CtlPtr(ctl), nullptr};
    snd_ctl_elem_id_t* rawId = nullptr;
    snd_ctl_elem_value_t* rawValue = nullptr;
    if (Alsa().snd_ctl_elem_id_malloc(&rawId) < 0) {
        return std::nullopt;
    }
    // The id only addresses the value, so it is freed when OpenAgc returns.
    const IdPtr id(rawId);
    if (Alsa().snd_ctl_elem_value_malloc(&rawValue) < 0) {
        return std::nullopt;
    }
    element.Value.reset(rawValue);
    Alsa().snd_ctl_elem_id_set_interface(id.get(), SND_CTL_ELEM_IFACE_MIXER);
    Alsa().snd_ctl_elem_id_set_name(id.get(), kControlName);
    Alsa().snd_ctl_elem_value_set_id(element.Value.get(), id.get());
    // The read both proves that the card has this control and fills the value with its present
    // state.
    if (Alsa().snd_ctl_elem_read(element.Ctl.get(), element.Value.get()) < 0) {
        return std::nullopt;
    }
    return element;
}

}  // namespace

std::optional<bool> ReadAutoGainControl(const std::string& controlDevice) {
    const std::optional<AgcElement> element = OpenAgc(controlDevice);
    if (!element) {
        return std::nullopt;
    }
    // Only the control's first value is looked at.
    return Alsa().snd_ctl_elem_value_get_boolean(element->Value.get(), 0) != 0;
}

bool WriteAutoGainControl(const std::string& controlDevice, bool on) {
    const std::optional<AgcElement> element = OpenAgc(controlDevice);
    if (!element) {
        return false;
    }
    Alsa().snd_ctl_elem_value_set_boolean(element->Value.get(), 0, on ? 1 : 0);
    return Alsa().snd_ctl_elem_write(element->Ctl.get(), element->Value.get()) >= 0;
}

std::string CardControlDevice(const std::string& card) {
    // Card "1" gives "hw:1"; an empty card gives an empty name, which OpenAgc refuses.
    return card.empty() ? std::string() : "hw:" + card;
}

}  // namespace vocatra
