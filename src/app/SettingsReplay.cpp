#include "app/SettingsReplay.h"

namespace vocatra {

void SettingsReplay::Resend() {
    const SoundSettings& s = p_.Settings;
    const bool eq = s.EqEnabled != 0;
    const bool d3 = s.Enabled3D != 0;
    // The preset's bands, then the two switches that share their last register, as choosing
    // the preset sends them.
    p_.Chip.LoadEqPreset(s.CurrentPreset);
    p_.Chip.SetEqBypass(eq);
    p_.Chip.Set3dFlag(d3);
    // The engine serves the equalizer and the 3D effect alike.
    p_.Chip.SwitchEqEngine(eq || d3);
    p_.Chip.Write3dLevels(s.WritesEnabled != 0);
    p_.Chip.Switch3dEngine(d3);
    ResendToDriver();
    p_.Chip.RestoreLedLine(s.LedOn);
}

void SettingsReplay::ResendToDriver() {
    p_.Effects.SendEffect();
    p_.Speakers.SendCurrentVector();
}

}  // namespace vocatra
