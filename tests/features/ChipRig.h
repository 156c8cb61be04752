#pragma once

#include <string>
#include <vector>

#include "ChipTraffic.h"
#include "features/ChipCommands.h"
#include "platform/sim/SimHidBus.h"
#include "support/DesignFace.h"
#include "support/FixedChipTarget.h"

namespace vocatra::test {

// A virtual chip on the in-memory bus with the chip commands and the design's window face,
// for the features that drive the chip and show what they did.
class ChipRig {
  protected:
    ChipRig() { bus_.Add("/dev/hidraw0", chip_); }

    std::vector<std::string> Traffic() { return TakeRegisterTraffic(chip_); }

    sim::VirtualChip chip_{0xD5F2, 0x9001};
    sim::SimHidBus bus_;
    FixedChipTarget target_;
    DesignFace face_;
    SoundSettings& settings_ = face_.MutableState().Settings;
    ChipMemory memory_;
    ChipCommands commands_{bus_, target_, settings_, memory_};
};

}  // namespace vocatra::test
