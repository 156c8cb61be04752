#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/Result.h"
#include "common/Text.h"

namespace vocatra::fuzz {

// Ends the run on a broken promise, so that libFuzzer keeps the input and the replay test fails.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A refused file is named in its error, so that the user knows which one to mend.
inline void ExpectNamed(const Error& error, const std::filesystem::path& file) {
    if (error.message.find(FromPath(file)) == std::u16string::npos) {
        std::fprintf(stderr, "%s\n", Utf16ToUtf8(error.message).c_str());
        Fail("an error that does not name the file");
    }
}

// A table read from the input in both of its file layouts (`load(file, oldLayout, table)`):
// it loads, or it is refused with an error that names the file.
template <typename Table, typename Load>
void ExpectLoadedOrNamedInBothLayouts(const std::filesystem::path& file, Load load) {
    for (const bool oldLayout : {false, true}) {
        Table table;
        const Status loaded = load(file, oldLayout, table);
        if (!loaded) {
            ExpectNamed(loaded.error(), file);
        }
    }
}

}  // namespace vocatra::fuzz
