/*
 * Reads the LED section of a skin's setting file into an LedSkinLayout. A SectionReader splits
 * each key's comma list and turns its leading items into integers. Four keys give the shown
 * groups, and seven effect keys give the effect places in kEffectKeys order. The first bad value
 * ends the read with its error, and the partly filled layout is dropped.
 */
#include "ui/LedSkinLayout.h"

#include <optional>
#include <string_view>
#include <vector>

#include "common/CommaList.h"
#include "common/IniDocument.h"
#include "common/IntegerConversion.h"
#include "common/KeyError.h"
#include "common/Text.h"

namespace vocatra {
namespace {

constexpr std::u16string_view kSection = u"LED";
constexpr std::size_t kValueRoom = 255;
// SplitCommaList is asked for six items, but Integers reads only the first one or two of them.
constexpr std::size_t kItems = 6;  // the comma split of every skin value

constexpr std::u16string_view kEffectKeys[] = {
    u"EffectOff",     u"EffectSingle",       u"EffectBlinking",    u"EffectBreathe",
    u"EffectRainbow", u"EffectMultiBreathe", u"EffectSingleRandom"};

class SectionReader {
  public:
    SectionReader(const IniDocument& document, const std::filesystem::path& file)
        : document_(document), file_(file) {}

    // The first `count` items of a key, each a whole decimal integer.
    template <std::size_t Count>
    Result<std::array<std::int32_t, Count>> Integers(std::u16string_view key) const {
        const std::vector<std::u16string> items =
            SplitCommaList(document_.Read(kSection, key, kValueRoom), kItems);
        std::array<std::int32_t, Count> numbers{};
        for (std::size_t i = 0; i < Count; ++i) {
            // An item past the end of the list is passed as empty text, so a short value goes
            // through the same strict check as any other item.
            const Result<std::int32_t> number = StrictToInt(i < items.size() ? items[i] : u"");
            if (!number) {
                return KeyError(number.error(), kSection, key, file_);
            }
            numbers[i] = ClampToScreen(*number);
        }
        return numbers;
    }

  private:
    const IniDocument& document_;
    // This is held by reference, so the path must outlive the reader, as settingFile does in
    // ReadLedSkinLayout.
    const std::filesystem::path& file_;
};

}  // namespace

Result<LedSkinLayout> ReadLedSkinLayout(const std::filesystem::path& settingFile) {
    const Result<IniDocument> document = IniDocument::Load(settingFile);
    if (!document) {
        return Error{u"Cannot read the skin file '" + FromPath(settingFile) + u"': " +
                     document.error().message + u"."};
    }
    const SectionReader reader(*document, settingFile);
    LedSkinLayout layout;
    const std::pair<std::u16string_view, bool LedSkinLayout::*> groups[] = {
        {u"ColorSet", &LedSkinLayout::ColourSet},
        {u"Brightness", &LedSkinLayout::Brightness},
        {u"LEDNumber", &LedSkinLayout::LedNumber},
        {u"Master_Slave", &LedSkinLayout::MasterSlave}};
    for (const auto& [key, shown] : groups) {
        const auto number = reader.Integers<1>(key);
        if (!number) {
            return number.error();
        }
        // Any non-zero first item shows the group: "Brightness=0,..." sets Brightness false, and
        // "Brightness=2,..." sets it true.
        layout.*shown = (*number)[0] != 0;
    }
    for (std::size_t effect = 0; effect < layout.Effects.size(); ++effect) {
        const auto place = reader.Integers<2>(kEffectKeys[effect]);
        if (!place) {
            return place.error();
        }
        // Effect i takes key i, so EffectOff fills Effects[0] and EffectSingleRandom fills
        // Effects[6]; the array and the key list both hold seven.
        layout.Effects[effect] = {(*place)[0], (*place)[1]};
    }
    return layout;
}

}  // namespace vocatra
