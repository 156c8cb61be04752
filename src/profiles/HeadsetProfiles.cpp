/*
 * Stores one profile path per headset under [Headsets] in an INI file, keyed by HeadsetKey.
 * MarkedFor reloads the file on every call and rejects a stored path that is not absolute. Mark
 * and Unmark both go through Store; Unmark writes the empty text that MarkedFor reads as no mark.
 */
#include "profiles/HeadsetProfiles.h"

#include <cstdio>

#include "common/IniDocument.h"
#include "common/IniProfile.h"
#include "common/Text.h"

namespace vocatra {
namespace {

constexpr std::u16string_view kSection = u"Headsets";
// A path as long as the system allows.
constexpr std::size_t kRoom = 4096;

bool KeptAsItIs(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
           c == '_' || c == '-';
}

}  // namespace

std::u16string HeadsetKey(const HeadsetId& headset) {
    char ids[16];
    // Vendor 0x1A2B with product 0x0C gives "1A2B:000C"; the 16-byte buffer holds those nine
    // characters and the terminating zero.
    std::snprintf(ids, sizeof ids, "%04X:%04X", headset.VendorId, headset.ProductId);
    std::string key = ids;
    if (!headset.Serial.empty()) {
        key += ':';
        for (const char c : Utf16ToUtf8(headset.Serial)) {
            if (KeptAsItIs(c)) {
                key += c;
            } else {
                char escaped[4];
                // The serial is escaped byte by byte in UTF-8: a space becomes %20 and each byte
                // of a non-ASCII character gets its own %XX, so the key stays ASCII and
                // Latin1ToUtf16 leaves it unchanged.
                std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                key += escaped;
            }
        }
    }
    return Latin1ToUtf16(key);
}

Result<std::optional<std::filesystem::path>> HeadsetProfiles::MarkedFor(
    const HeadsetId& headset) const {
    const Result<IniDocument> marks = IniDocument::Load(file_);
    if (!marks) {
        return Error{u"'" + FromPath(file_) + u"': " + marks.error().message};
    }
    const std::u16string key = HeadsetKey(headset);
    const std::u16string text = marks->Read(kSection, key, kRoom);
    // An empty value means no mark, whether the key is absent or was unmarked.
    if (text.empty()) {
        return std::optional<std::filesystem::path>();
    }
    std::filesystem::path profile = ToPath(text);
    // A relative path is reported as an error rather than resolved against the working directory.
    if (!profile.is_absolute()) {
        return Error{u"'" + FromPath(file_) + u"': the profile of " + key + u", '" + text +
                     u"', is not a full path"};
    }
    return std::optional<std::filesystem::path>(std::move(profile));
}

std::optional<WriteFailure> HeadsetProfiles::Mark(const HeadsetId& headset,
                                                  const std::filesystem::path& profile) {
    return Store(headset, FromPath(profile));
}

std::optional<WriteFailure> HeadsetProfiles::Unmark(const HeadsetId& headset) {
    return Store(headset, u"");
}

std::optional<WriteFailure> HeadsetProfiles::Store(const HeadsetId& headset,
                                                   std::u16string_view text) {
    IniWriteResult written = WriteIniString(file_, kSection, HeadsetKey(headset), text);
    if (!written.ok()) {
        return WriteFailure{file_, std::move(written.Reason)};
    }
    return std::nullopt;
}

}  // namespace vocatra
