/*
 * Reads one left,top pair for each speaker-line key of the speaker section. It stops at the first
 * key whose fields are not whole numbers and records that key's error, keeping the pairs read
 * before it.
 */
#include "profiles/SpeakerLines.h"

#include "common/CommaList.h"
#include "common/IntegerConversion.h"
#include "common/KeyError.h"

namespace vocatra {
namespace {

constexpr std::size_t kRoom = 255;
constexpr std::size_t kFields = 2;

}  // namespace

SpeakerLines ReadSpeakerLines(const IniDocument& profile, const std::filesystem::path& file) {
    SpeakerLines lines;
    for (const std::u16string_view key : kSpeakerLineKeys) {
        std::vector<std::u16string> fields =
            SplitCommaList(profile.Read(kSpeakerSection, key, kRoom), kFields);
        // Padding to two fields means a value with fewer fields reaches StrictToInt as empty text
        // instead of indexing past the list.
        fields.resize(kFields);
        const Result<std::int32_t> left = StrictToInt(fields[0]);
        const Result<std::int32_t> top = StrictToInt(fields[1]);
        if (!left || !top) {
            lines.Outcome = KeyError(left ? top.error() : left.error(), kSpeakerSection, key, file);
            break;
        }
        lines.Places.push_back({*left, *top});
    }
    return lines;
}

}  // namespace vocatra
