/*
 * Tests how CDeviceIdMgr loads device entries from one section of a config file. Each entry is a
 * hardware pattern, a comma and base64 text of its encrypted copy, and it is kept only when it
 * decrypts to its own pattern exactly. The file also tests what the loader uses: DecodeBase64 and
 * its status codes, DecryptDes and DecryptEntry with a real and a failing cipher, and the helper's
 * base64 encoder and key parser.
 */
#include "device/DeviceIdMgr.h"

#include <gtest/gtest.h>

#include "DeviceEntryMaker.h"
#include "common/Text.h"
#include "device/Base64Decode.h"
#include "device/DesDecrypt.h"
#include "platform/SystemDesCipher.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Entries are made and checked with kKey; entries made with kOtherKey must fail to check out.
constexpr DesKey kKey{0x13, 0x57, 0x9B, 0xDF, 0x02, 0x46, 0x8A, 0xCE};
constexpr DesKey kOtherKey{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
// 36 characters: padded to 40 bytes and encrypted, they encode to 56 base64 characters.
constexpr char kPattern[] = "USB\\VID_D5F2&PID_90XX&REV_0100&MI_00";

// Encrypts whole blocks as they are, without adding padding.
Bytes EncryptRaw(const Bytes& plain) {
    return SystemDesCipher::EncryptBlocks(kKey, plain);
}

class DeviceIdMgrTest : public testing::Test {
  protected:
    // Rewrites the config with an [Install] section plus the given text, then loads section
    // USB_VID_PID and returns its status.
    int Load(const std::string& section) {
        test::WriteBytes(folder_ / "AudioConfig.cfg",
                         "[Install]\nInstallAppTitle=Vocatra\n" + section);
        return list_.LoadDeviceList(folder_ / "AudioConfig.cfg", u"USB_VID_PID");
    }

    // Devices is walked in its own order, sorted by pattern with duplicates kept.
    std::vector<std::u16string> Patterns() const {
        std::vector<std::u16string> patterns;
        for (const auto& entry : list_.Devices) {
            patterns.push_back(entry.first);
        }
        return patterns;
    }

    test::TempFolder folder_;
    SystemDesCipher cipher_;
    // Declared after cipher_ so the cipher it refers to is built first.
    CDeviceIdMgr list_{cipher_, kKey};
};

TEST_F(DeviceIdMgrTest, KeepsEntriesThatDecryptToTheirOwnPatternExactly) {
    const std::string entry = MakeDeviceEntry(kPattern, kKey);
    const std::string base64 = entry.substr(entry.find(',') + 1);
    std::string changedCase = entry;
    // A different case makes the pattern differ from its decrypted copy, so entry b is dropped.
    // Entry c is kept after trimming, d fails with the other key, and e is kept.
    changedCase[4] = 'v';  // "USB\vID_..."
    ASSERT_EQ(Load("[USB_VID_PID]\n"
                   "a=" +
                   entry +
                   "\n"
                   "b=" +
                   changedCase +
                   "\n"
                   "c=  " +
                   std::string(kPattern) + "  ,  " + base64 +
                   "  \n"
                   "d=" +
                   MakeDeviceEntry("USB\\VID_1234&PID_0001&REV_0100&MI_00", kOtherKey) +
                   "\n"
                   "e=" +
                   MakeDeviceEntry("USB\\VID_ABCD&PID_0001&REV_0100&MI_00", kKey) + "\n"),
              0);
    EXPECT_EQ(Patterns(), (std::vector<std::u16string>{
                              u"USB\\VID_ABCD&PID_0001&REV_0100&MI_00",  // ordered by pattern
                              Latin1ToUtf16(kPattern),
                              Latin1ToUtf16(kPattern),
                          }));
    EXPECT_EQ(list_.Devices.begin()->second.size(), 56u);  // the base64 text, trimmed
    // All five values are read, including the two dropped entries.
    EXPECT_EQ(list_.Values.size(), 5u);
}

TEST_F(DeviceIdMgrTest, DropsEntriesWhoseBase64OrCiphertextDoesNotCheckOut) {
    const std::string good = MakeDeviceEntry(kPattern, kKey);
    Bytes badPadding(kPattern,
                     kPattern + 32);  // four whole blocks: the last byte is "0", not padding
    // Each line below is dropped without failing the load, which still returns 0 and keeps the
    // good entry after them.
    const std::string cases[] = {
        std::string(kPattern) + ",QUJD=",                         // length not a multiple of 4
        std::string(kPattern) + ",QUJD*A==",                      // outside the alphabet
        std::string(kPattern) + ",QU=D",                          // padding in the middle
        std::string(kPattern) + "," + EncodeBase64(Bytes(5, 1)),  // ciphertext of 5 bytes
        std::string(kPattern) + "," + EncodeBase64(EncryptRaw(badPadding)),
        "no comma at all",
    };
    std::string section = "[USB_VID_PID]\n";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        section += "k" + std::to_string(i) + "=" + cases[i] + "\n";
    }
    section += "last=" + good + "\n";
    EXPECT_EQ(Load(section), 0);
    EXPECT_EQ(Patterns(), std::vector<std::u16string>{Latin1ToUtf16(kPattern)});
}

// A blank pattern, a blank base64 part or both give status 4 and end the list. The valid entry c
// after it is not loaded, and the entry before it stays.
TEST_F(DeviceIdMgrTest, AnEmptyPartStopsTheListAndKeepsWhatCameBefore) {
    const std::string good = MakeDeviceEntry(kPattern, kKey);
    for (const std::string empty : {" ,abc=", "USB\\X,  ", ","}) {
        EXPECT_EQ(Load("[USB_VID_PID]\na=" + good + "\nb=" + empty + "\nc=" +
                       MakeDeviceEntry("USB\\VID_0001&PID_0002&REV_0100&MI_00", kKey) + "\n"),
                  4);
        EXPECT_EQ(Patterns(), std::vector<std::u16string>{Latin1ToUtf16(kPattern)});
    }
}

// 1 for a missing file, 2 for a missing section, 3 for a section with no keys.
TEST_F(DeviceIdMgrTest, ReportsAMissingFileSectionOrKey) {
    EXPECT_EQ(list_.LoadDeviceList(folder_ / "missing.cfg", u"USB_VID_PID"), 1);
    EXPECT_EQ(Load("[Other]\nx=1\n"), 2);
    EXPECT_TRUE(list_.Devices.empty());
    EXPECT_EQ(Load("[USB_VID_PID]\n; nothing\n"), 3);
}

// Statuses: 1 for text that is empty or not a multiple of 4 long, 3 for a character outside the
// alphabet or a misplaced '=', and 2 for output that does not fit. 1364 characters decode to 1364
// / 4 * 3 = 1023 bytes, which fit in 1024; 1368 decode to 1026, which do not.
TEST(DecodeBase64Test, DecodesPaddedGroupsAndRefusesBadText) {
    struct Case {
        std::string text;
        int status;
        Bytes bytes;
    };
    const Case cases[] = {
        {"QQ==", 0, {'A'}},
        {"QQ=x", 0, {'A'}},  // after "=" in the third place the fourth is not looked at
        {"QUI=", 0, {'A', 'B'}},
        {"QUJDRA==", 0, {'A', 'B', 'C', 'D'}},
        {"QUJ", 1, {}},
        {"", 1, {}},
        {"QU!D", 3, {}},
        {"=QUJ", 3, {}},
        {"QQ==QUJD", 3, {}},
        {std::string(1364, 'A'), 0, Bytes(1023, 0)},
        {std::string(1368, 'A'), 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 16));
        // Output filled with 0xEE and a length of 99, so that a failure can be seen to leave both
        // alone.
        Bytes out(1024, 0xEE);
        std::size_t length = 99;
        const Bytes text(c.text.begin(), c.text.end());
        EXPECT_EQ(DecodeBase64(text, out, length), c.status);
        if (c.status == 0) {
            EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length)),
                      c.bytes);
        } else {
            EXPECT_EQ(length, 99u);
        }
    }
}

// -1 when the ciphertext is not whole 8-byte blocks. 4 when the output is smaller than the
// decrypted block, even though the result after removing its one padding byte would be 7 bytes. 0
// with length 7 on success, and 3 with the wrong key.
TEST(DecryptDesTest, RefusesPartialBlocksAndTooSmallOutput) {
    SystemDesCipher cipher;
    const Bytes block = EncryptRaw({'a', 'b', 'c', 'd', 'e', 'f', 'g', 1});
    Bytes out(8);
    std::size_t length = 0;
    EXPECT_EQ(DecryptDes(cipher, Bytes(7, 0), out, length, kKey), -1);
    EXPECT_EQ(DecryptDes(cipher, block, std::span(out).first(7), length, kKey), 4);
    EXPECT_EQ(DecryptDes(cipher, block, out, length, kKey), 0);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(DecryptDes(cipher, block, out, length, kOtherKey), 3);
}

TEST(DecryptDesTest, PassesOnTheCipherSetUpFailures) {
    // Returns the set status and writes nothing, to test how DecryptDes passes cipher failures on.
    struct FailingCipher final : DesCipher {
        DesStatus Decrypt(const DesKey&, std::span<const std::uint8_t>, Bytes&) override {
            return status;
        }
        DesStatus status = DesStatus::Ok;
    } cipher;
    Bytes out(8);
    std::size_t length = 0;
    cipher.status = DesStatus::NoContext;
    EXPECT_EQ(DecryptDes(cipher, Bytes(8, 0), out, length, kKey), 1);
    cipher.status = DesStatus::KeyRejected;
    EXPECT_EQ(DecryptDes(cipher, Bytes(8, 0), out, length, kKey), 2);
    const Bytes base64{'Q', 'Q', '=', '='};
    // Text that decodes, given this key-rejecting cipher, gives 2; text too short to decode gives
    // 1.
    EXPECT_EQ(DecryptEntry(cipher, kKey, base64, out, length), 2);
    EXPECT_EQ(DecryptEntry(cipher, kKey, Bytes{'Q', 'Q'}, out, length), 1);
}

TEST(DeviceEntryMakerTest, EncodesBase64AsItIsDecoded) {
    EXPECT_EQ(EncodeBase64(Bytes{'f', 'o', 'o', 'b'}), "Zm9vYg==");
    // Sizes 1 to 6 cover each amount of base64 padding twice.
    for (std::size_t size = 1; size <= 6; ++size) {  // the decoder takes no empty text
        SCOPED_TRACE(size);
        Bytes bytes(size);
        for (std::size_t i = 0; i < size; ++i) {
            // Values that differ at each position and wrap within a byte.
            bytes[i] = static_cast<std::uint8_t>(0xFB - 37 * i);
        }
        const std::string text = EncodeBase64(bytes);
        Bytes out(8);
        std::size_t length = 0;
        ASSERT_EQ(DecodeBase64(Bytes(text.begin(), text.end()), out, length), 0);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length)), bytes);
    }
}

// Exactly 16 hex digits in either case; 15 digits or a non-hex character give no key.
TEST(DeviceEntryMakerTest, ParsesOnlySixteenHexDigits) {
    EXPECT_EQ(ParseDesKey("13579bdf02468ACE"), kKey);
    EXPECT_FALSE(ParseDesKey("13579bdf02468AC"));
    EXPECT_FALSE(ParseDesKey("13579bdf02468ACG"));
}

}  // namespace
}  // namespace vocatra
