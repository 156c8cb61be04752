/*
 * Tests RegistryListenSwitch against a scratch tree under the current user's key instead of the
 * system's audio endpoints. CaptureKeys creates endpoint keys whose Properties hold a device text,
 * reads values back, and removes the tree afterwards. Switch builds the switch with an injected
 * service restart that counts its calls, applies a list of switches, and waits until each has
 * reached its restart. It destroys the switch before returning that count. The tests then check
 * which endpoints received which values, and that a failed restart leaves earlier values as they
 * were, including one that is absent.
 */
#include "platform/windows/RegistryListenSwitch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace vocatra {
namespace {

constexpr UsbIds kChip{0x0D8C, 0x0102};
constexpr wchar_t kDeviceText[] = L"{233164c8-1b2c-4c7d-bc68-b671687a2567},1";
constexpr wchar_t kListen[] = L"{24dbb0fc-9311-4b3d-9cf0-18ff155639d4},1";
constexpr wchar_t kListenAlso[] = L"{24dbb0fc-9311-4b3d-9cf0-18ff155639d4},4";
const std::vector<BYTE> kOn{0x0B, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
const std::vector<BYTE> kOff{0x0B, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Recording endpoints in a key of the user's own, removed afterwards: each with its device
// text under Properties.
class CaptureKeys {
  public:
    // The process id keeps concurrent test processes in separate keys.
    CaptureKeys()
        : path_(L"Software\\VocatraTests\\Capture" + std::to_wstring(GetCurrentProcessId())) {}
    // This removes the whole shared parent key, not just this process's key.
    ~CaptureKeys() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VocatraTests"); }
    CaptureKeys(const CaptureKeys&) = delete;
    CaptureKeys& operator=(const CaptureKeys&) = delete;

    const std::wstring& Path() const { return path_; }

    void Add(const std::wstring& endpoint, const std::wstring& deviceText) {
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, (path_ + L"\\" + endpoint + L"\\Properties").c_str(),
                            0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        // The size counts the terminating zero.
        RegSetValueExW(key, kDeviceText, 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(deviceText.c_str()),
                       static_cast<DWORD>((deviceText.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    // The value's bytes, none when it is not there.
    std::optional<std::vector<BYTE>> Value(const std::wstring& endpoint,
                                           const wchar_t* name) const {
        std::vector<BYTE> bytes(64);
        DWORD size = static_cast<DWORD>(bytes.size());
        // Only binary values of at most 64 bytes are read; a value of another type or a longer one
        // also reads as none.
        if (RegGetValueW(HKEY_CURRENT_USER, (path_ + L"\\" + endpoint + L"\\Properties").c_str(),
                         name, RRF_RT_REG_BINARY, nullptr, bytes.data(), &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        bytes.resize(size);
        return bytes;
    }

  private:
    std::wstring path_;
};

// Runs the switches with a restart of the audio service that answers `restarted` (the
// system's restart when none), once each switch came to its restart; how many did.
int Switch(const CaptureKeys& keys, std::optional<bool> restarted,
           const std::vector<std::pair<UsbIds, bool>>& switches) {
    // Atomic because the waiting loop below reads it while the restart callback increments it.
    std::atomic<int> restarts = 0;
    {
        RegistryListenSwitch listen(HKEY_CURRENT_USER, keys.Path(), [&](std::stop_token stop) {
            const bool done =
                restarted ? *restarted : RegistryListenSwitch::RestartAudioService(stop);
            ++restarts;
            return done;
        });
        for (const auto& [chip, on] : switches) {
            listen.SetListening(chip, on);
        }
        // Polls at most 1000 times at 10 ms each, about ten seconds, before giving up.
        for (int waits = 0; restarts < static_cast<int>(switches.size()) && waits < 1000; ++waits) {
            Sleep(10);
        }
    }
    // Read after the switch was destroyed at the end of the block above.
    return restarts;
}

TEST(RegistryListenSwitch, SwitchesEveryEndpointOfTheChipAndRestartsTheService) {
    CaptureKeys keys;
    keys.Add(L"{chip}", L"{1}.USB\\VID_0D8C&PID_0102&MI_00\\7&2f1e&0&0000");
    // Same vendor id but a different product id, so this endpoint must stay untouched.
    keys.Add(L"{other}", L"{1}.USB\\VID_0D8C&PID_0103&MI_00\\7&1f&0&0000");
    keys.Add(L"{chip again}", L"{1}.USB\\VID_0D8C&PID_0102&MI_00\\8&9a&0&0000");
    // An empty device text must not match either.
    keys.Add(L"{no text}", L"");

    EXPECT_EQ(Switch(keys, true, {{kChip, true}}), 1);
    for (const wchar_t* endpoint : {L"{chip}", L"{chip again}"}) {
        EXPECT_EQ(keys.Value(endpoint, kListen), kOn);
        EXPECT_EQ(keys.Value(endpoint, kListenAlso), kOn);
    }
    for (const wchar_t* endpoint : {L"{other}", L"{no text}"}) {
        EXPECT_EQ(keys.Value(endpoint, kListen), std::nullopt);
        EXPECT_EQ(keys.Value(endpoint, kListenAlso), std::nullopt);
    }

    // Each switch restarts the service once, and the last switch decides the value.
    EXPECT_EQ(Switch(keys, true, {{kChip, false}, {kChip, true}, {kChip, false}}), 3);
    EXPECT_EQ(keys.Value(L"{chip again}", kListen), kOff);
}

TEST(RegistryListenSwitch, AServiceThatDoesNotRestartLeavesTheValuesAsTheyWere) {
    CaptureKeys keys;
    keys.Add(L"{chip}", L"{1}.USB\\VID_0D8C&PID_0102&MI_00\\7&2f1e&0&0000");
    keys.Add(L"{chip again}", L"{1}.USB\\VID_0D8C&PID_0102&MI_00\\8&9a&0&0000");
    ASSERT_EQ(Switch(keys, true, {{kChip, false}}), 1);
    const auto removed = [&] {
        HKEY key = nullptr;
        RegOpenKeyExW(HKEY_CURRENT_USER, (keys.Path() + L"\\{chip again}\\Properties").c_str(), 0,
                      KEY_SET_VALUE, &key);
        RegDeleteValueW(key, kListenAlso);
        RegCloseKey(key);
    };
    // Leaves one endpoint without kListenAlso, to check that a failed restart keeps it absent
    // rather than writing it.
    removed();

    // Wine has no audio service: the system's restart fails, as it does without rights.
    EXPECT_EQ(Switch(keys, std::nullopt, {{kChip, true}}), 1);
    // A restart that answers false counts as a failure, just like the system's failing restart
    // above.
    EXPECT_EQ(Switch(keys, false, {{kChip, true}}), 1);
    for (const wchar_t* endpoint : {L"{chip}", L"{chip again}"}) {
        EXPECT_EQ(keys.Value(endpoint, kListen), kOff);
    }
    EXPECT_EQ(keys.Value(L"{chip}", kListenAlso), kOff);
    EXPECT_EQ(keys.Value(L"{chip again}", kListenAlso), std::nullopt);
}

}  // namespace
}  // namespace vocatra
