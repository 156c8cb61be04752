#pragma once

#include "features/ChipCommands.h"

namespace vocatra::test {

// The demo chip's IDs, present unless the test says otherwise.
class FixedChipTarget final : public ChipTarget {
  public:
    std::uint16_t VendorId() const override { return 0xD5F2; }
    std::uint16_t ProductId() const override { return 0x9001; }
    bool Present() const override { return present; }

    bool present = true;
};

}  // namespace vocatra::test
