/*
 * Turns listening on or off for the chip's recording endpoints by writing a boolean property value
 * under each matching endpoint's Properties key, then restarting the audio service through the
 * restart callback. SetListening only queues a request under the mutex and wakes the worker
 * thread. Run takes the requests one at a time in order and calls Switch with the lock released,
 * so callers never wait on registry work or on the service restart. Switch records each value it
 * overwrote; when the restart fails, it writes those back or deletes the ones that were not there
 * before.
 */
#include "platform/windows/RegistryListenSwitch.h"

#include <array>
#include <optional>
#include <vector>

#include "common/Diagnostics.h"
#include "common/OwnedHandle.h"
#include "platform/windows/ChipDevicePath.h"

namespace vocatra {
namespace {

// The endpoint's device text, and the two values of its listen switch.
constexpr wchar_t kDeviceText[] = L"{233164c8-1b2c-4c7d-bc68-b671687a2567},1";
constexpr std::array<const wchar_t*, 2> kListenValues{L"{24dbb0fc-9311-4b3d-9cf0-18ff155639d4},1",
                                                      L"{24dbb0fc-9311-4b3d-9cf0-18ff155639d4},4"};
constexpr wchar_t kAudioService[] = L"audiosrv";
// Bounds the wait for the service to stop: 1000 polls of 100 ms is 100 seconds.
constexpr int kStopPolls = 1000;  // of 100 ms each

bool CloseKey(HKEY key) {
    return RegCloseKey(key) == ERROR_SUCCESS;
}
using Key = OwnedHandle<HKEY, nullptr, CloseKey>;

bool CloseService(SC_HANDLE handle) {
    return CloseServiceHandle(handle) != FALSE;
}
using Service = OwnedHandle<SC_HANDLE, nullptr, CloseService>;

HKEY Open(HKEY parent, const std::wstring& path, REGSAM access) {
    HKEY key = nullptr;
    // KEY_WOW64_64KEY is added to every access, so a 32-bit build opens the same 64-bit view of
    // the key as a 64-bit build. On failure the result is null, which the Key wrapper holds as not
    // valid.
    return RegOpenKeyExW(parent, path.c_str(), 0, access | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS
               ? key
               : nullptr;
}

// The property value that switches listening: a PROPVARIANT of VT_BOOL, true or false.
std::vector<BYTE> ListenValue(bool on) {
    // The words are split low byte first into sixteen bytes, so 0x000B becomes 0B 00; on puts FF
    // FF in bytes 8 and 9, and off leaves them zero.
    const std::array<WORD, 8> words{0x000B, 0, 0x0001, 0, on ? WORD{0xFFFF} : WORD{0}, 0, 0, 0};
    std::vector<BYTE> bytes;
    for (const WORD word : words) {
        bytes.push_back(static_cast<BYTE>(word & 0xFF));
        bytes.push_back(static_cast<BYTE>(word >> 8));
    }
    return bytes;
}

// A value as it was before it was written: none when it was not there.
struct Previous {
    std::wstring Properties;
    const wchar_t* Name = nullptr;
    // Empty when the value did not exist or could not be read; the undo then deletes the value
    // instead of rewriting it.
    std::optional<std::pair<DWORD, std::vector<BYTE>>> Value;
};

std::optional<std::pair<DWORD, std::vector<BYTE>>> Read(HKEY key, const wchar_t* name) {
    DWORD type = 0;
    DWORD bytes = 0;
    // The first query passes no buffer and only learns the size in bytes. The second query fills a
    // buffer of that size, and the data is then trimmed to the size that second call reports.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::vector<BYTE> data(bytes);
    if (RegQueryValueExW(key, name, nullptr, &type, data.data(), &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    data.resize(bytes);
    return std::pair{type, std::move(data)};
}

bool Write(HKEY key, const wchar_t* name, DWORD type, const std::vector<BYTE>& data) {
    return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())) ==
           ERROR_SUCCESS;
}

std::wstring DeviceText(HKEY properties) {
    std::array<wchar_t, 520> text{};
    // One wchar_t is held back, so the zero-filled array still ends in a zero. A text that does
    // not fit, or is not REG_SZ, yields an empty string.
    DWORD bytes = sizeof(text) - sizeof(wchar_t);
    if (RegGetValueW(properties, nullptr, kDeviceText, RRF_RT_REG_SZ, nullptr, text.data(),
                     &bytes) != ERROR_SUCCESS) {
        return {};
    }
    return text.data();
}

std::vector<std::wstring> Subkeys(HKEY key) {
    std::vector<std::wstring> names;
    std::array<wchar_t, 260> name{};
    // The first index that fails ends the list. The length is reset on each pass because the call
    // overwrites it with the name's length.
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            return names;
        }
        names.emplace_back(name.data(), length);
    }
}

}  // namespace

RegistryListenSwitch::RegistryListenSwitch(HKEY root, std::wstring captureKey, Restart restart)
    : root_(root), captureKey_(std::move(captureKey)), restart_(std::move(restart)) {}

RegistryListenSwitch::~RegistryListenSwitch() {
    // Only a stop is requested here. worker_, declared last, is destroyed first, and it joins the
    // thread while the mutex, queue and callback still exist.
    worker_.request_stop();
}

void RegistryListenSwitch::SetListening(UsbIds chip, bool on) {
    {
        std::lock_guard lock(mutex_);
        // Requests are kept in arrival order, duplicates included, and each one is applied in
        // turn.
        switches_.emplace_back(chip, on);
    }
    wake_.notify_one();
}

void RegistryListenSwitch::Run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // After a stop request the wait returns whether requests remain. It ends the loop only once
    // the queue is empty; until then the remaining requests are still taken in order.
    while (wake_.wait(lock, stop, [this] { return !switches_.empty(); })) {
        const auto [chip, on] = switches_.front();
        switches_.pop_front();
        // The lock is released during Switch so that SetListening can keep queueing while the
        // registry and service work runs.
        lock.unlock();
        Switch(chip, on, stop);
        lock.lock();
    }
}

void RegistryListenSwitch::Switch(UsbIds chip, bool on, std::stop_token stop) {
    const Key capture(Open(root_, captureKey_, KEY_ENUMERATE_SUB_KEYS));
    if (!capture.valid()) {
        Diagnostic(u"Listening: the recording devices' registry key cannot be read");
        return;
    }
    std::vector<Previous> written;
    const std::vector<BYTE> value = ListenValue(on);
    // Both values are written for every endpoint whose device text names the chip. An endpoint
    // whose Properties key cannot be opened for query and set is passed over.
    for (const std::wstring& endpoint : Subkeys(capture.get())) {
        const std::wstring path = endpoint + L"\\Properties";
        const Key properties(Open(capture.get(), path, KEY_QUERY_VALUE | KEY_SET_VALUE));
        if (!properties.valid() || !NamesChip(DeviceText(properties.get()), chip)) {
            continue;
        }
        for (const wchar_t* name : kListenValues) {
            // The old value is read before the write, so only values that were actually changed go
            // on the undo list.
            Previous previous{path, name, Read(properties.get(), name)};
            if (Write(properties.get(), name, REG_BINARY, value)) {
                written.push_back(std::move(previous));
            }
        }
        RegFlushKey(properties.get());
    }
    // Nothing written means no endpoint matched or every write was refused; the service is then
    // left alone.
    if (written.empty()) {
        Diagnostic(
            u"Listening: no recording device of the chip could be switched (this needs "
            u"administrator rights)");
        return;
    }
    // True ends the switch. False starts the undo. The stop token lets the restart give up while
    // the object is being destroyed.
    if (restart_(stop)) {
        return;
    }
    Diagnostic(u"Listening: the audio service could not be restarted; the switch is undone");
    for (const Previous& previous : written) {
        // Each key is reopened with set access only, by the path recorded with its old value.
        const Key properties(Open(capture.get(), previous.Properties, KEY_SET_VALUE));
        if (previous.Value) {
            Write(properties.get(), previous.Name, previous.Value->first, previous.Value->second);
        } else {
            // A value that did not exist before the switch is removed, rather than left holding
            // the new setting.
            RegDeleteValueW(properties.get(), previous.Name);
        }
    }
}

// Failing to open the manager or the service, or to query the service, returns false. A service
// that is already stopped goes straight to the start.
bool RegistryListenSwitch::RestartAudioService(std::stop_token stop) {
    const Service manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    const Service service(manager.valid()
                              ? OpenServiceW(manager.get(), kAudioService,
                                             SERVICE_QUERY_STATUS | SERVICE_STOP | SERVICE_START)
                              : nullptr);
    SERVICE_STATUS status{};
    if (!service.valid() || !QueryServiceStatus(service.get(), &status)) {
        return false;
    }
    if (status.dwCurrentState != SERVICE_STOPPED) {
        if (!ControlService(service.get(), SERVICE_CONTROL_STOP, &status)) {
            return false;
        }
        // After the stop control, the status is polled every 100 ms. Reaching kStopPolls, or a
        // stop request, returns false without calling StartServiceW.
        for (int poll = 0; status.dwCurrentState != SERVICE_STOPPED; ++poll) {
            if (poll == kStopPolls || stop.stop_requested()) {
                return false;
            }
            Sleep(100);
            if (!QueryServiceStatus(service.get(), &status)) {
                return false;
            }
        }
    }
    return StartServiceW(service.get(), 0, nullptr) != FALSE;
}

}  // namespace vocatra
