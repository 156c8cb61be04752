#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "device/Inifilemanager.h"
#include "platform/DesCipher.h"

namespace vocatra {

// The section of "AudioConfig.cfg" that holds the list.
inline constexpr std::u16string_view kSupportedDeviceSection = u"USB_VID_PID";

// The supported-device list: entries "hardware-ID pattern,base64" whose base64 text is the
// pattern encrypted under the list key. Only entries that decrypt to their own pattern count.
class CDeviceIdMgr {
  public:
    CDeviceIdMgr(DesCipher& cipher, const DesKey& key) : cipher_(cipher), key_(key) {}

    // 0 every value looked at; 1 the file did not load; 2 no such section; 3 the section has
    // no key; 4 an entry with an empty pattern or base64 text ended the list there. `Devices`
    // keeps what was authenticated before the end, whatever the status.
    int LoadDeviceList(const std::filesystem::path& path, std::u16string_view section);

    std::vector<std::u16string> Values;
    // Authentic entries, pattern to base64 text, ordered by pattern; equal patterns all kept.
    std::multimap<std::u16string, std::u16string> Devices;

  private:
    // False when an empty part ends the authentication.
    bool Authenticate(std::u16string_view value);

    CIniMgr reader_;
    DesCipher& cipher_;
    DesKey key_;
};

}  // namespace vocatra
