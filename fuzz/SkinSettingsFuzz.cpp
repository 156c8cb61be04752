// A skin's "SkinSetting.ini" on arbitrary bytes, in both layouts: it loads, or it is refused
// with an error that names the file, never a crash.
#include <cstdint>
#include <string_view>

#include "FuzzFail.h"
#include "InputFile.h"
#include "ui/SkinTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& file = vocatra::fuzz::InputFile({reinterpret_cast<const char*>(data), size});
    vocatra::fuzz::ExpectLoadedOrNamedInBothLayouts<vocatra::SkinTable>(file, vocatra::LoadSkin);
    return 0;
}
