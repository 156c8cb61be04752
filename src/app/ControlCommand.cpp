/*
 * Turns the words after "ctl" into a ControlRequest and prints the panel's answers.
 * ParseControlArguments removes every "--json" first. It then tries status and watch, then a fixed
 * table of method calls, then get, set and toggle. Those three look a property up by its Key in
 * RemoteControl::Properties, and a set value is parsed by ParseValue according to that property's
 * type. FormatValue and FormatEntries print values as plain text or JSON, turning each entry's
 * Name back into its command-line key through PropertyByName.
 */
#include "app/ControlCommand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

#include "common/Text.h"

namespace vocatra {
namespace {

Error Bad(std::string_view what) {
    return Error{Utf8ToUtf16(what)};
}

// A value as a command line writes it, read as the property's type.
Result<RemoteValue> ParseValue(const RemoteProperty& property, std::string_view text) {
    // Copied into a std::string so that the error texts below can be joined with +.
    const std::string key(property.Key);
    switch (property.Kind) {
        case RemoteProperty::Type::Bool:
            // Only these lowercase words are taken: "On" or "TRUE" give the error.
            if (text == "true" || text == "on" || text == "1" || text == "yes") {
                return RemoteValue(true);
            }
            if (text == "false" || text == "off" || text == "0" || text == "no") {
                return RemoteValue(false);
            }
            return Bad(key + " takes on or off.");
        case RemoteProperty::Type::Int: {
            std::int32_t whole = 0;
            // from_chars rejects leading spaces and a '+', and gives result_out_of_range beyond 32
            // bits. The end test rejects trailing text: "12abc" stops at 'a', so end is short of
            // the text's end.
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), whole);
            if (error != std::errc() || end != text.data() + text.size()) {
                return Bad(key + " takes a whole number.");
            }
            return RemoteValue(whole);
        }
        case RemoteProperty::Type::Double: {
            double number = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), number);
            // from_chars reads "inf" and "nan" as numbers, so isfinite is what keeps them out.
            if (error != std::errc() || end != text.data() + text.size() ||
                !std::isfinite(number)) {
                return Bad(key + " takes a number.");
            }
            return RemoteValue(number);
        }
        case RemoteProperty::Type::Text:
            break;
    }
    // A Text property takes the word unchanged apart from the UTF-8 to UTF-16 conversion.
    return RemoteValue(Utf8ToUtf16(text));
}

std::string JsonText(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace

// Linear search over all properties; the first with an equal Key wins.
const RemoteProperty* PropertyByKey(std::string_view key) {
    const auto all = RemoteControl::Properties();
    const auto found = std::find_if(all.begin(), all.end(),
                                    [key](const RemoteProperty& p) { return p.Key == key; });
    return found == all.end() ? nullptr : &*found;
}

// Same search by Name, the form the panel's entries carry.
const RemoteProperty* PropertyByName(std::string_view name) {
    const auto all = RemoteControl::Properties();
    const auto found = std::find_if(all.begin(), all.end(),
                                    [name](const RemoteProperty& p) { return p.Name == name; });
    return found == all.end() ? nullptr : &*found;
}

std::string ControlUsage() {
    std::string keys;
    // Keys are joined with ", ", and each property that is not Writable is marked read only.
    for (const RemoteProperty& property : RemoteControl::Properties()) {
        keys += std::string(keys.empty() ? "" : ", ") + std::string(property.Key) +
                (property.Writable ? "" : " (read only)");
    }
    return "Usage: vocatra ctl [--json] status | get KEY | set KEY VALUE | toggle KEY | watch\n"
           "       vocatra ctl profile save FILE | profile load FILE\n"
           "       vocatra ctl profile follow FILE | profile unfollow\n"
           "       vocatra ctl reset equalizer | reset speakers | led press | show | quit\n"
           "Reads and sets the running panel's controls; watch prints their changes as they "
           "come.\n"
           "profile follow loads FILE whenever the headset plugged in now is plugged in again.\n"
           "led press presses the headset's LED switch once; show brings the window up; quit ends "
           "the panel.\n"
           "Keys: " +
           keys +
           ".\n"
           "Exit status: 0 done, 1 no running panel, 2 bad arguments, value or profile file, 3 no "
           "headset.\n";
}

Result<ControlRequest> ParseControlArguments(std::span<const std::string_view> arguments) {
    ControlRequest request;
    std::vector<std::string_view> words;
    // "--json" may stand anywhere and more than once; the other words keep their order.
    for (const std::string_view argument : arguments) {
        if (argument == "--json") {
            request.Json = true;
        } else {
            words.push_back(argument);
        }
    }
    // No words at all means status, and the request keeps its default action ShowAll.
    if (words.empty() || words[0] == "status") {
        if (words.size() > 1) {
            return Bad("status takes no arguments.");
        }
        return request;
    }
    const std::string_view verb = words[0];
    if (verb == "watch") {
        if (words.size() > 1) {
            return Bad("watch takes no arguments.");
        }
        request.Action = ControlRequest::Verb::Watch;
        return request;
    }
    // The commands that call a method of the panel: the words that name it, whether a file
    // follows them.
    struct Command {
        std::string_view First, Second, Method;
        bool TakesFile;
    };
    constexpr Command kCommands[] = {
        {"profile", "save", "SaveProfile", true},
        {"profile", "load", "LoadProfile", true},
        {"profile", "follow", "FollowProfile", true},
        {"profile", "unfollow", "UnfollowProfile", false},
        {"reset", "equalizer", "ResetEqualizer", false},
        {"reset", "speakers", "ResetSpeakers", false},
        {"led", "press", "PressLed", false},
        {"show", "", "Show", false},
        {"quit", "", "Quit", false},
    };
    const auto* named =
        std::find_if(std::begin(kCommands), std::end(kCommands), [&](const Command& c) {
            // The word count must be 1 for the verb, plus 1 when a second word is expected, plus 1
            // for a file. "profile load a.ini" has 3 words and matches; "profile load" has 2,
            // matches nothing and falls through to the usage table below. Because the count is
            // checked first, words[1] exists whenever Second is compared.
            return c.First == verb &&
                   words.size() == std::size_t{1} + !c.Second.empty() + c.TakesFile &&
                   (c.Second.empty() || c.Second == words[1]);
        });
    if (named != std::end(kCommands)) {
        request.Action = ControlRequest::Verb::Call;
        request.Method = named->Method;
        if (!named->TakesFile) {
            return request;
        }
        // The panel runs in a folder of its own.
        std::error_code error;
        // The error_code form of absolute does not throw. The path is made absolute against this
        // process's current folder and is not checked for existence.
        request.File = std::filesystem::absolute(std::filesystem::path(words[2]), error);
        if (error) {
            return Bad("The file '" + std::string(words[2]) +
                       "' cannot be named: " + error.message() + ".");
        }
        return request;
    }
    // A known verb whose words did not fit the table gets its own usage line rather than "Unknown
    // command".
    constexpr std::pair<std::string_view, std::string_view> kCommandUsage[] = {
        {"profile", "profile takes save, load or follow and a file, or unfollow."},
        {"reset", "reset takes equalizer or speakers."},
        {"led", "led takes press."},
        {"show", "show takes no arguments."},
        {"quit", "quit takes no arguments."},
    };
    for (const auto& [first, usage] : kCommandUsage) {
        if (first == verb) {
            return Bad(std::string(usage));
        }
    }
    // set needs the verb, a key and a value (3 words); get and toggle need the verb and a key (2).
    const std::size_t wanted = verb == "set" ? 3 : 2;
    if (verb != "get" && verb != "set" && verb != "toggle") {
        return Bad("Unknown command '" + std::string(verb) + "'.");
    }
    if (words.size() != wanted) {
        return Bad(std::string(verb) +
                   (verb == "set" ? " takes a key and a value." : " takes a key."));
    }
    request.Property = PropertyByKey(words[1]);
    if (request.Property == nullptr) {
        return Bad("Unknown key '" + std::string(words[1]) + "'.");
    }
    if (verb == "get") {
        request.Action = ControlRequest::Verb::Get;
        return request;
    }
    // Read-only properties can be got but never set or toggled; this check comes before toggle's
    // type check.
    if (!request.Property->Writable) {
        return Bad(std::string(request.Property->Key) + " can only be read.");
    }
    if (verb == "toggle") {
        if (request.Property->Kind != RemoteProperty::Type::Bool) {
            return Bad(std::string(request.Property->Key) + " is not a switch.");
        }
        // A toggle carries no value, so Value stays at its default.
        request.Action = ControlRequest::Verb::Toggle;
        return request;
    }
    Result<RemoteValue> value = ParseValue(*request.Property, words[2]);
    if (!value) {
        return value.error();
    }
    request.Action = ControlRequest::Verb::Set;
    request.Value = *value;
    return request;
}

// A bool prints as on/off, or as true/false in JSON. A whole number prints in decimal. A double
// uses to_chars' shortest form that reads back to the same value (0.5 gives "0.5"). A text is
// quoted only for JSON.
std::string FormatValue(const RemoteValue& value, bool json) {
    if (const auto* on = std::get_if<bool>(&value)) {
        return json ? (*on ? "true" : "false") : (*on ? "on" : "off");
    }
    if (const auto* whole = std::get_if<std::int32_t>(&value)) {
        return std::to_string(*whole);
    }
    if (const auto* number = std::get_if<double>(&value)) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, *number).ptr;
        return std::string(text, end);
    }
    const std::string text = Utf16ToUtf8(std::get<std::u16string>(value));
    return json ? JsonText(text) : text;
}

std::string FormatEntries(std::span<const RemoteEntry> entries, bool json) {
    std::string text = json ? "{" : "";
    for (const RemoteEntry& entry : entries) {
        const RemoteProperty* property = PropertyByName(entry.Name);
        // An entry whose name matches no property is printed under its name as it came.
        const std::string key(property != nullptr ? property->Key : entry.Name);
        if (json) {
            // text.size() > 1 means something already follows the "{": the first entry sees just
            // "{" (size 1) and gets no comma.
            text += (text.size() > 1 ? ", " : "") + JsonText(key) + ": " +
                    FormatValue(entry.Value, true);
        } else {
            text += key + ": " + FormatValue(entry.Value, false) + "\n";
        }
    }
    return json ? text + "}\n" : text;
}

}  // namespace vocatra
