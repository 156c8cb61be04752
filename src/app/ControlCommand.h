#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "app/RemoteControl.h"
#include "common/Result.h"

namespace vocatra {

// `vocatra ctl`: what the words after "ctl" ask of the running panel, and how its answers are
// printed. The bus calls are the front end's.
struct ControlRequest {
    enum class Verb { ShowAll, Get, Set, Toggle, Call, Watch };
    Verb Action = Verb::ShowAll;
    const RemoteProperty* Property = nullptr;  // for get, set and toggle
    RemoteValue Value;                         // for set
    std::string_view Method;                   // for a call, the bus method's name
    std::filesystem::path File;                // for a call that takes a file, absolute
    bool Json = false;
};

// The exit codes of `vocatra ctl`.
inline constexpr int kControlDone = 0;
inline constexpr int kControlNoPanel = 1;
inline constexpr int kControlBadArguments = 2;
inline constexpr int kControlNoDevice = 3;

// The error says what was wrong; the caller adds the usage.
Result<ControlRequest> ParseControlArguments(std::span<const std::string_view> arguments);
std::string ControlUsage();
// The property a command line names; none when no property has that key.
const RemoteProperty* PropertyByKey(std::string_view key);
const RemoteProperty* PropertyByName(std::string_view name);

// One value: as text, or as JSON.
std::string FormatValue(const RemoteValue& value, bool json);
// `key: value` lines, or one JSON object, in the order of the properties.
std::string FormatEntries(std::span<const RemoteEntry> entries, bool json);

}  // namespace vocatra
