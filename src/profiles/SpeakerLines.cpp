#include "profiles/SpeakerLines.h"

#include "common/CommaList.h"
#include "common/IntegerConversion.h"

namespace vocatra {
namespace {

constexpr std::size_t kRoom = 255;
constexpr std::size_t kFields = 2;

}  // namespace

Result<std::array<SpeakerPosition, 8>> ReadSpeakerLines(const IniDocument& profile) {
    std::array<SpeakerPosition, 8> places{};
    for (std::size_t i = 0; i < places.size(); ++i) {
        std::vector<std::u16string> fields =
            SplitCommaList(profile.Read(kSpeakerSection, kSpeakerLineKeys[i], kRoom), kFields);
        fields.resize(kFields);
        const Result<std::int32_t> left = StrictToInt(fields[0]);
        if (!left) {
            return left.error();
        }
        const Result<std::int32_t> top = StrictToInt(fields[1]);
        if (!top) {
            return top.error();
        }
        places[i] = {*left, *top};
    }
    return places;
}

}  // namespace vocatra
