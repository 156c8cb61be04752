#pragma once

#include "features/ChipCommands.h"
#include "ui/WindowFace.h"

namespace vocatra {

// The LED switch of the main window, a push button on GPIO line 0: the line is high while the
// button is held. The switch's state flips on the press and back on the release, so its
// picture after a click is what it was before.
class LedSwitch {
  public:
    LedSwitch(ChipCommands& chip, SoundSettings& settings, WindowFace& face)
        : chip_(chip), settings_(settings), face_(face) {}

    // Each returns the chip command's status; a missing chip fails quietly.
    int Press();
    int Release();

  private:
    int Drive(bool on);

    ChipCommands& chip_;
    SoundSettings& settings_;
    WindowFace& face_;
};

}  // namespace vocatra
