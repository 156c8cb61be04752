// Prints the supported-device entry for a hardware-ID pattern under a list key:
//   vocatra-device-entry 0123456789ABCDEF 'USB\VID_D5F2&PID_90XX&REV_0100&MI_00'
#include <cstdio>

#include "DeviceEntryMaker.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s KEY-HEX16 PATTERN\n", argv[0]);
        return 2;
    }
    const auto key = vocatra::ParseDesKey(argv[1]);
    if (!key) {
        std::fprintf(stderr, "the key must be 16 hexadecimal digits\n");
        return 2;
    }
    std::printf("%s\n", vocatra::MakeDeviceEntry(argv[2], *key).c_str());
    return 0;
}
