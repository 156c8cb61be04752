/*
 * Carries out each Core Audio call by device ID: every call makes a device enumerator, looks the
 * endpoint up again and activates the interface it needs, so the only COM objects kept between
 * calls are those of the watch. Volume and mute go through IAudioEndpointVolume. Automatic gain
 * goes through the first topology part of the adapter that the endpoint's connector 0 leads to and
 * that activates the control. Changes made here pass kOwnChange as their event context, and the
 * single registered VolumeCallback skips notifications that carry it. Watch and Unwatch keep the
 * watched volume interface and its callback as a pair, and the destructor unwatches.
 */
#include "platform/windows/CoreAudioCalls.h"

#include <audioclient.h>
#include <devicetopology.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>

#include <atomic>

#include "platform/windows/Com.h"

namespace vocatra {
namespace {

// The event context of the changes made here, by which their notifications are told apart.
constexpr GUID kOwnChange = {
    0x5f1e7a3c, 0x2b64, 0x4d0e, {0x9a, 0x51, 0x7c, 0x3d, 0x86, 0x0b, 0xe2, 0x47}};

// MinGW's declaration of IAudioAutoGainControl names its two methods wrongly and gives them
// each other's parameters; this follows the documented order.
struct AutoGainControl : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetEnabled(BOOL enable, LPCGUID context) = 0;
};

HRESULT Enumerator(ComPtr<IMMDeviceEnumerator>& enumerator) {
    return CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                            __uuidof(IMMDeviceEnumerator), enumerator.PutVoid());
}

template <typename T>
HRESULT Activate(IMMDevice* device, ComPtr<T>& out) {
    return device->Activate(__uuidof(T), CLSCTX_ALL, nullptr, out.PutVoid());
}

// Looks the endpoint up by ID on each call, so an endpoint that has gone makes GetDevice fail, and
// that result is returned without activating anything.
template <typename T>
HRESULT ActivateOn(const std::wstring& id, ComPtr<T>& out) {
    ComPtr<IMMDeviceEnumerator> enumerator;
    ComPtr<IMMDevice> device;
    HRESULT result = Enumerator(enumerator);
    if (SUCCEEDED(result)) {
        result = enumerator->GetDevice(id.c_str(), device.Put());
    }
    return SUCCEEDED(result) ? Activate(device.get(), out) : result;
}

// Reads the ID of the device on the far side of the endpoint's connector 0, the adapter whose
// topology FindAutoGain searches; id is left untouched on any failure.
HRESULT AdapterId(IMMDevice* endpoint, std::wstring& id) {
    ComPtr<IDeviceTopology> topology;
    ComPtr<IConnector> connector;
    HRESULT result = Activate(endpoint, topology);
    if (SUCCEEDED(result)) {
        result = topology->GetConnector(0, connector.Put());
    }
    wchar_t* connected = nullptr;
    if (SUCCEEDED(result)) {
        result = connector->GetDeviceIdConnectedTo(&connected);
    }
    if (SUCCEEDED(result)) {
        id = TakeComString(connected);
    }
    return result;
}

// The first part of the adapter's topology with an automatic gain control.
HRESULT FindAutoGain(const std::wstring& id, ComPtr<AutoGainControl>& control) {
    ComPtr<IMMDeviceEnumerator> enumerator;
    ComPtr<IMMDevice> endpoint;
    ComPtr<IMMDevice> adapter;
    ComPtr<IDeviceTopology> topology;
    std::wstring adapterId;
    UINT count = 0;
    HRESULT result = Enumerator(enumerator);
    if (SUCCEEDED(result)) {
        result = enumerator->GetDevice(id.c_str(), endpoint.Put());
    }
    if (FAILED(result)) {
        return result;
    }
    result = AdapterId(endpoint.get(), adapterId);
    if (SUCCEEDED(result)) {
        result = enumerator->GetDevice(adapterId.c_str(), adapter.Put());
    }
    if (SUCCEEDED(result)) {
        result = Activate(adapter.get(), topology);
    }
    if (SUCCEEDED(result)) {
        result = topology->GetSubunitCount(&count);
    }
    // A gone device or a refused access is passed on as it is. Any other failure on the way to the
    // topology leaves count at 0, skips the loop and ends as E_NOINTERFACE, as if no part had the
    // control.
    if (result == AUDCLNT_E_DEVICE_INVALIDATED || result == E_ACCESSDENIED) {
        return result;
    }
    // Parts are tried in subunit order, and a part that fails any of the three steps is skipped;
    // the first one that activates the control ends the search with it in control.
    for (UINT index = 0; SUCCEEDED(result) && index < count; ++index) {
        ComPtr<ISubUnit> subunit;
        ComPtr<IPart> part;
        if (SUCCEEDED(topology->GetSubunit(index, subunit.Put())) &&
            SUCCEEDED(subunit->QueryInterface(__uuidof(IPart), part.PutVoid())) &&
            SUCCEEDED(
                part->Activate(CLSCTX_ALL, __uuidof(IAudioAutoGainControl), control.PutVoid()))) {
            return S_OK;
        }
    }
    return E_NOINTERFACE;
}

// One call on the endpoint's volume interface, activated for it.
template <typename Call>
HRESULT OnVolume(const std::wstring& id, Call call) {
    ComPtr<IAudioEndpointVolume> volume;
    const HRESULT result = ActivateOn(id, volume);
    return SUCCEEDED(result) ? call(volume.get()) : result;
}

// A COM object built by hand for the notification registration: its count starts at 1 for its
// creator's reference, and the last Release deletes it.
class VolumeCallback final : public IAudioEndpointVolumeCallback {
  public:
    explicit VolumeCallback(std::function<void()> changed) : changed_(std::move(changed)) {}
    virtual ~VolumeCallback() = default;

    // Atomic because AddRef and Release can come from Core Audio's threads as well as from the
    // owner's.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    // Answers only IUnknown and the callback interface, adding a reference for the pointer it
    // hands out.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IAudioEndpointVolumeCallback)) {
            AddRef();
            *out = static_cast<IAudioEndpointVolumeCallback*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Runs on a Core Audio thread. Changes made with kOwnChange are skipped so this program's own
    // settings are not reported back to it, and a null data pointer is ignored.
    HRESULT STDMETHODCALLTYPE OnNotify(PAUDIO_VOLUME_NOTIFICATION_DATA data) override {
        if (data != nullptr && data->guidEventContext != kOwnChange) {
            changed_();
        }
        return S_OK;
    }

  private:
    std::atomic<ULONG> references_{1};
    std::function<void()> changed_;
};

class SystemCalls final : public CoreAudioCalls {
  public:
    // Unregisters before the callback's last held reference goes.
    ~SystemCalls() override { Unwatch(); }

    HRESULT ListCaptureEndpoints(std::vector<CaptureEndpoint>& endpoints) override {
        ComPtr<IMMDeviceEnumerator> enumerator;
        ComPtr<IMMDeviceCollection> collection;
        UINT count = 0;
        HRESULT result = Enumerator(enumerator);
        if (SUCCEEDED(result)) {
            result =
                enumerator->EnumAudioEndpoints(eCapture, DEVICE_STATE_ACTIVE, collection.Put());
        }
        if (SUCCEEDED(result)) {
            result = collection->GetCount(&count);
        }
        // The first failure stops the loop and is returned, with the endpoints already appended
        // left in the list.
        for (UINT index = 0; SUCCEEDED(result) && index < count; ++index) {
            ComPtr<IMMDevice> device;
            wchar_t* id = nullptr;
            result = collection->Item(index, device.Put());
            if (SUCCEEDED(result)) {
                result = device->GetId(&id);
            }
            if (SUCCEEDED(result)) {
                CaptureEndpoint& endpoint = endpoints.emplace_back(TakeComString(id));
                // An endpoint without a topology is still named by its own ID.
                (void)AdapterId(device.get(), endpoint.AdapterId);
            }
        }
        return result;
    }

    HRESULT GetVolumeStepInfo(const std::wstring& id, UINT& step, UINT& count) override {
        return OnVolume(id, [&](IAudioEndpointVolume* volume) {
            return volume->GetVolumeStepInfo(&step, &count);
        });
    }
    HRESULT GetMasterVolumeLevelScalar(const std::wstring& id, float& level) override {
        return OnVolume(id, [&](IAudioEndpointVolume* volume) {
            return volume->GetMasterVolumeLevelScalar(&level);
        });
    }
    // Passes kOwnChange as the event context, so a watching VolumeCallback skips the notification
    // this change causes; SetMute and SetAutoGain do the same.
    HRESULT SetMasterVolumeLevelScalar(const std::wstring& id, float level) override {
        return OnVolume(id, [&](IAudioEndpointVolume* volume) {
            return volume->SetMasterVolumeLevelScalar(level, &kOwnChange);
        });
    }
    HRESULT GetMute(const std::wstring& id, BOOL& mute) override {
        return OnVolume(id, [&](IAudioEndpointVolume* volume) { return volume->GetMute(&mute); });
    }
    HRESULT SetMute(const std::wstring& id, BOOL mute) override {
        return OnVolume(
            id, [&](IAudioEndpointVolume* volume) { return volume->SetMute(mute, &kOwnChange); });
    }
    HRESULT GetAutoGain(const std::wstring& id, BOOL& on) override {
        ComPtr<AutoGainControl> control;
        const HRESULT result = FindAutoGain(id, control);
        // GetEnabled runs only when a part with the control was found; otherwise FindAutoGain's
        // failure is returned as it is.
        return SUCCEEDED(result) ? control->GetEnabled(&on) : result;
    }
    HRESULT SetAutoGain(const std::wstring& id, BOOL on) override {
        ComPtr<AutoGainControl> control;
        const HRESULT result = FindAutoGain(id, control);
        return SUCCEEDED(result) ? control->SetEnabled(on, &kOwnChange) : result;
    }

    HRESULT Watch(const std::wstring& id, std::function<void()> changed) override {
        // Drops any earlier watch first, so at most one registration is held at a time, even when
        // this one then fails.
        Unwatch();
        ComPtr<IAudioEndpointVolume> volume;
        ComPtr<VolumeCallback> callback(new VolumeCallback(std::move(changed)));
        HRESULT result = ActivateOn(id, volume);
        if (SUCCEEDED(result)) {
            result = volume->RegisterControlChangeNotify(callback.get());
        }
        // The volume interface and the callback are kept only once registration succeeds; on
        // failure both locals release them on return.
        if (SUCCEEDED(result)) {
            watched_ = std::move(volume);
            callback_ = std::move(callback);
        }
        return result;
    }
    void Unwatch() override {
        // Unregisters with the same interface and callback it registered, before releasing either;
        // without a watch, only the empty pointers are reset.
        if (watched_) {
            watched_->UnregisterControlChangeNotify(callback_.get());
        }
        watched_.Reset();
        callback_.Reset();
    }

  private:
    ComPtr<IAudioEndpointVolume> watched_;
    ComPtr<VolumeCallback> callback_;
};

}  // namespace

std::unique_ptr<CoreAudioCalls> SystemCoreAudioCalls() {
    return std::make_unique<SystemCalls>();
}

}  // namespace vocatra
