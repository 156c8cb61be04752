#pragma once

#include <string>
#include <vector>

#include "platform/UsbIds.h"
#include "platform/WakeSource.h"

namespace vocatra {

// Recording for the level meter: unsigned 8-bit mono samples at 8000 Hz (silence is 128) in
// blocks of 400 bytes, from the chip's recording device, or the default one when the chip has
// none. Nothing waits: a recording that cannot start delivers no block.
class CaptureSource {
  public:
    static constexpr std::size_t kBlockBytes = 400;

    virtual ~CaptureSource() = default;

    // Starts recording, replacing a recording that runs.
    virtual void Open(UsbIds chip) = 0;
    // Stops recording; blocks not yet taken are dropped.
    virtual void Close() = 0;
    // Signalled while blocks wait; none when blocks are there as soon as they exist.
    virtual WakeSource Wakeup() const = 0;
    // The blocks recorded since the last call, oldest first; never blocks.
    virtual std::vector<std::string> TakeBlocks() = 0;
};

}  // namespace vocatra
