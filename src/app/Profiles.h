#pragma once

#include <filesystem>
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
    };

    explicit Profiles(Parts parts) : p_(parts) {}

    // Writes the stored settings into the file, keeping its other keys, in one replacement.
    std::optional<WriteFailure> WriteProfile(const std::filesystem::path& file);
    // Applies the file; a value that is not an integer stops it there with the error, what was
    // applied before stays.
    Status ApplyProfile(const std::filesystem::path& file);

    // A save that fails is shown with the file and the reason.
    void SaveProfileCommand();
    void LoadProfileCommand();
    std::optional<WriteFailure> SaveLastProfile();
    // True when the file was there and applied.
    Result<bool> LoadLastProfile();
    Result<bool> LoadDefaultProfile();
    // The default profile's line of the current preset, for the equalizer's reset.
    Status ApplyDefaultPresetLine();

    std::filesystem::path LastProfileFile() const;
    std::filesystem::path DefaultProfileFile() const;

  private:
    Status ApplyEqLine(const IniDocument& profile, int preset);
    Result<bool> ApplyIfThere(const std::filesystem::path& file);
    bool ChipOpens();
    std::filesystem::path UserChoiceFile() const;

    Parts p_;
};

}  // namespace vocatra
