/*
 * Runs one loader over six files it must refuse and checks each refusal. Five of the files are
 * written into a fresh TempFolder; missing.png is never written, so the caller supplies its
 * reason. Each error must start with a fixed sentence naming the file's full path and must contain
 * the expected reason somewhere after it.
 */
#include "support/UnreadablePictures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common/Text.h"
#include "support/TempFolder.h"

namespace vocatra::test {

void ExpectUnreadablePicturesRefused(PictureLoader& loader, std::u16string_view missingReason) {
    TempFolder folder;
    const std::pair<const char*, std::string> written[] = {
        {"broken.png", "\x89PNG\r\n\x1a\nnot really"},
        {"cut.bmp", "BM\x10"},
        {"zeros.bmp", std::string("BM") + std::string(60, '\0')},
        {"empty.png", ""},
        {"text.bmp", "not a picture at all, only words"},
    };
    for (const auto& [name, bytes] : written) {
        WriteBytes(folder / name, bytes);
    }
    const std::pair<const char*, std::u16string_view> cases[] = {
        {"broken.png", u"its PNG header is damaged or cut short"},
        {"cut.bmp", u"its BMP header is damaged or cut short"},
        {"zeros.bmp", u"its BMP header is damaged or cut short"},
        {"empty.png", u"the file is empty"},
        {"text.bmp", u"it is not a picture in a format Vocatra reads, such as PNG or BMP"},
        {"missing.png", missingReason},
    };
    for (const auto& [name, reason] : cases) {
        const Result<PicturePtr> picture = loader.Load(folder / name);
        // ASSERT_FALSE leaves the function at the first file the loader accepts, since error()
        // would then have nothing to read.
        ASSERT_FALSE(picture) << name;
        const std::u16string& message = picture.error().message;
        // rfind with position 0 can only match at the start, so a result of 0 means the message
        // begins with this prefix.
        EXPECT_EQ(message.rfind(u"Cannot load the picture '" + FromPath(folder / name) + u"': ", 0),
                  0u)
            << Utf16ToUtf8(message);
        // The reason only has to appear somewhere after the prefix; the text around it is not
        // checked.
        EXPECT_NE(message.find(reason), std::u16string::npos) << Utf16ToUtf8(message);
    }
}

}  // namespace vocatra::test
