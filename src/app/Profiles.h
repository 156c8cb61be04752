#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/AppConfig.h"
#include "app/FormHost.h"
#include "common/IniDocument.h"
#include "common/IniProfile.h"
#include "features/ChipCommands.h"
#include "features/Environment.h"
#include "features/Equalizer.h"
#include "features/SpeakerField.h"

namespace vocatra {

// The profile files: the stored settings written to an INI file and applied from one. The
// last profile is written at every exit and applied at start-up; the default profile, when the
// configuration asks for it, at start-up and by the resets; user profiles by Save and Load.
class Profiles {
  public:
    struct Parts {
        const AppConfig& Config;
        SoundSettings& Settings;
        ChipMemory& Memory;
        ChipCommands& Chip;
        Equalizer& Eq;
        Environment& Effects;
        SpeakerField& Speakers;
        WindowFace& Face;
        FormHost& Host;
        const bool& DeviceActive;
        // Marks a saved profile to be loaded when this headset is plugged in.
        std::function<std::optional<WriteFailure>(const std::filesystem::path&)> FollowOnSave;
    };

    explicit Profiles(Parts parts) : p_(std::move(parts)) {}

    // Writes the stored settings into the file, keeping its other keys, in one replacement.
    std::optional<WriteFailure> WriteProfile(const std::filesystem::path& file);
    // Applies the file; a value that is not an integer stops it there with the error naming the
    // key and the file, what was applied before stays. A value out of its range is taken as the
    // nearest valid one, a speaker place as the nearest within the field.
    Status ApplyProfile(const std::filesystem::path& file);

    // Writes the profile and remembers it as the last one saved; what failed, with the file
    // and the reason.
    std::optional<std::u16string> SaveProfileTo(const std::filesystem::path& file);
    // A save that fails is shown with the file and the reason; the dialog's box marks the
    // profile for the headset.
    void SaveProfileCommand();
    void LoadProfileCommand();
    std::optional<WriteFailure> SaveLastProfile();
    // Applies the last profile when it is there. Settings the program wrote itself never keep
    // it from starting: what the user should hear of (a bad value, a file that cannot be read
    // and is set aside) is returned.
    std::optional<std::u16string> LoadLastProfile();
    // True when the file was there and applied.
    Result<bool> LoadDefaultProfile();
    // The default profile's line of the current preset, for the equalizer's reset.
    Status ApplyDefaultPresetLine();
    // The speaker icons from the default profile, for the field's reset: false when the file is
    // not there; a bad line stops it with the icons before it placed.
    Result<bool> PlaceSpeakersFromDefaults();

    std::filesystem::path LastProfileFile() const;
    std::filesystem::path DefaultProfileFile() const;

  private:
    Status ApplyProfile(const IniDocument& profile, const std::filesystem::path& file);
    Status ApplyEqLine(const IniDocument& profile, const std::filesystem::path& file, int preset);
    Status PlaceSpeakers(const IniDocument& profile, const std::filesystem::path& file);
    bool ChipOpens();
    std::filesystem::path UserChoiceFile() const;

    Parts p_;
};

}  // namespace vocatra
