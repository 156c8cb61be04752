#pragma once

// The platform's own DES: nettle on Linux, the CryptoAPI on Windows. For the places that pick
// the platform's implementation themselves (the device-list tool and the tests); the program
// gets its cipher from its platform assembly.
#if defined(_WIN32)
#include "platform/windows/CryptoApiDesCipher.h"
namespace vocatra {
using SystemDesCipher = CryptoApiDesCipher;
}
#else
#include "platform/linux/NettleDesCipher.h"
namespace vocatra {
using SystemDesCipher = NettleDesCipher;
}
#endif
