#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/FormModel.h"
#include "ui/LanguageTable.h"
#include "ui/SkinTable.h"

namespace vocatra {

// What the window shows but nobody acts on, and a screen reader still has to say: whether the
// headset is there, the active preset, the microphone's level.
enum class ReadoutKind {
    Text,   // the caption of a label
    Level,  // the lit length of a bar
};

struct Readout {
    std::string_view Control;
    ReadoutKind Kind;
    std::u16string_view NameKey;  // language key of the name
    std::u16string_view Name;     // built-in English name
};

std::span<const Readout> Readouts();

// The readouts shown now, in reading order.
std::vector<const Readout*> ShownReadouts(const FormModel& form);

// What the readout is, from the language pack when it has it.
std::u16string ReadoutName(const LanguageTable& language, const Readout& readout);

// A level readout's value in percent of its bar; 0 for a text readout.
double ReadoutLevel(const FormModel& form, const SkinTable& skin, const Readout& readout);

// What it says now: the label's caption, or the level in percent.
std::u16string ReadoutText(const FormModel& form, const SkinTable& skin, const Readout& readout);

}  // namespace vocatra
