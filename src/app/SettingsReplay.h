#pragma once

#include "features/ChipCommands.h"
#include "features/Environment.h"
#include "features/SpeakerField.h"
#include "profiles/SoundSettings.h"

namespace vocatra {

// Sends the current settings again to a chip that has forgotten them: one that was plugged
// in again, or that lost power while the system slept. Each goes in the command the controls
// use for it, so the chip ends as if the user had set everything anew.
class SettingsReplay {
  public:
    struct Parts {
        ChipCommands& Chip;
        Environment& Effects;
        SpeakerField& Speakers;
        const SoundSettings& Settings;
    };

    explicit SettingsReplay(Parts parts) : p_(parts) {}

    void Resend();
    // The environment and the speaker field with its switch: what the driver extension keeps.
    void ResendToDriver();

  private:
    Parts p_;
};

}  // namespace vocatra
