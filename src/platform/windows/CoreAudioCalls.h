#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vocatra {

// A recording endpoint as Core Audio lists it: its device ID, and the ID of the device its
// first connector leads to (the adapter, whose ID carries the USB device path), empty when the
// endpoint shows no topology.
struct CaptureEndpoint {
    std::wstring Id;
    std::wstring AdapterId;
};

// The Core Audio calls the microphone makes, on a thread that initialised COM. Each names its
// endpoint by device ID, looks it up again, and returns the call's result.
class CoreAudioCalls {
  public:
    virtual ~CoreAudioCalls() = default;

    // The active recording endpoints, in Core Audio's order.
    virtual HRESULT ListCaptureEndpoints(std::vector<CaptureEndpoint>& endpoints) = 0;
    // The endpoint's volume (IAudioEndpointVolume); changes made here are not watched news.
    virtual HRESULT GetVolumeStepInfo(const std::wstring& id, UINT& step, UINT& count) = 0;
    virtual HRESULT GetMasterVolumeLevelScalar(const std::wstring& id, float& level) = 0;
    virtual HRESULT SetMasterVolumeLevelScalar(const std::wstring& id, float level) = 0;
    virtual HRESULT GetMute(const std::wstring& id, BOOL& mute) = 0;
    virtual HRESULT SetMute(const std::wstring& id, BOOL mute) = 0;
    // The automatic gain control (IAudioAutoGainControl) of the first part of the adapter's
    // topology that has one; E_NOINTERFACE when none has, or the endpoint shows no topology.
    virtual HRESULT GetAutoGain(const std::wstring& id, BOOL& on) = 0;
    virtual HRESULT SetAutoGain(const std::wstring& id, BOOL on) = 0;
    // Calls `changed`, on a thread of Core Audio's, whenever another program changes the
    // endpoint's volume or mute, until Unwatch; one endpoint at a time.
    virtual HRESULT Watch(const std::wstring& id, std::function<void()> changed) = 0;
    virtual void Unwatch() = 0;
};

// The calls on the system's Core Audio.
std::unique_ptr<CoreAudioCalls> SystemCoreAudioCalls();

}  // namespace vocatra
