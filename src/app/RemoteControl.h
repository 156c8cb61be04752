#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/DevicePresence.h"
#include "app/FollowedProfile.h"
#include "app/FormHost.h"
#include "app/PointerDispatch.h"
#include "app/Profiles.h"
#include "app/SkinnedWindow.h"
#include "features/SpeakerField.h"
#include "features/TestTone.h"

namespace vocatra {

// A property's value as a remote caller reads and writes it.
using RemoteValue = std::variant<bool, std::int32_t, double, std::u16string>;

// Why a remote request was refused; the front end names the error after the kind.
struct RemoteError {
    enum class Kind {
        NoDevice,     // the controls are locked, as the window's warning says
        InvalidArgs,  // an unknown property, a value of the wrong type or out of its range
        Failed,       // the file could not be written or read
    };
    Kind Why;
    std::u16string Message;
};
// None when the request was done.
using RemoteStatus = std::optional<RemoteError>;

struct RemoteProperty {
    enum class Type { Bool, Int, Double, Text };
    std::string_view Name;  // as the bus names it
    std::string_view Key;   // as a command line names it
    Type Kind;
    bool Writable;
};
struct RemoteEntry {
    std::string_view Name;
    RemoteValue Value;
    bool operator==(const RemoteEntry&) const = default;
};

// The window's features for callers outside it (a session bus, a command line): every write
// goes through the same handlers as the window's controls, so guards and chip traffic are the
// pointer's; a value is checked against the range the control can show.
class RemoteControl {
  public:
    struct Parts {
        SkinnedWindow& Window;
        PointerDispatch& Pointer;
        const DevicePresence& Presence;
        Profiles& ProfileFiles;
        SpeakerField& Speakers;
        const TestTone& Tone;
        FormHost& Host;
        std::function<void()> EqReset;
        FollowedProfile& Follow;
        // The window's handlers of the test tone's box and of the Skin and Language menus.
        std::function<void(bool)> TickBee;
        std::function<Status(std::size_t)> ChooseSkin;
        std::function<Status(std::size_t)> ChooseLanguage;
        // Keeps the microphone's device watched, page or not.
        std::function<void(bool)> KeepMicWatched;
    };

    explicit RemoteControl(Parts parts) : p_(std::move(parts)) {}

    static std::span<const RemoteProperty> Properties();
    // While a caller may follow the properties (the bus name is held), the microphone's state
    // is followed as it changes at the sound server, not only while its page shows.
    void ListenedTo(bool listened) { p_.KeepMicWatched(listened); }
    // Every property's value now, in the order of Properties().
    std::vector<RemoteEntry> Snapshot() const;
    std::optional<RemoteValue> Get(std::string_view name) const;
    RemoteStatus Set(std::string_view name, const RemoteValue& value);

    RemoteStatus SaveProfile(const std::filesystem::path& file);
    RemoteStatus LoadProfile(const std::filesystem::path& file);
    // Marks the profile to be loaded when the headset now plugged in is plugged in again, or
    // takes the headset's mark away.
    RemoteStatus FollowProfile(const std::filesystem::path& file);
    RemoteStatus UnfollowProfile();
    RemoteStatus ResetEqualizer();
    RemoteStatus ResetSpeakers();
    // A click of the LED switch.
    RemoteStatus PressLed();

  private:
    RemoteStatus NeedDevice() const;
    RemoteStatus MarkStatus(const std::optional<WriteFailure>& failed) const;
    RemoteStatus SetSwitch(std::string_view picture, const RemoteValue& value,
                           std::string_view name);
    RemoteStatus Choose(std::string_view picture);
    RemoteStatus SetSlider(std::string_view picture, std::int32_t top);
    void Click(std::string_view picture);

    Parts p_;
};

// The entries of `now` whose values differ from `before` (all of them when `before` is empty).
std::vector<RemoteEntry> ChangedEntries(std::span<const RemoteEntry> before,
                                        std::span<const RemoteEntry> now);

}  // namespace vocatra
