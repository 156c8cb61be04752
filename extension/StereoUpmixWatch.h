#pragma once

#include <cstddef>
#include <span>

#include "SpatialMixer.h"

namespace vocatra::extension {

// Tells whether the eight channels reaching the virtual sink are a stereo (or mono) stream that
// the sound server spread over them: PipeWire fills the channels a stream lacks from the ones it
// has (by default the sides as copies of front left and right, the rears as their difference in
// opposite phase, the centre and SUB as their filtered sum). Those six channels then carry
// nothing of their own, and folding them back into two ears would only make the stream louder
// and smear it; played as the stereo it is, it keeps its level. Sound made for eight channels
// never has sides that are exact copies of the fronts.
class StereoUpmixWatch {
  public:
    // Looks at one block; a silent one leaves the answer as it was.
    void Look(std::span<const float* const, kFieldChannels> in, std::size_t frames);
    bool Upmixed() const { return upmixed_; }

  private:
    bool upmixed_ = false;
};

}  // namespace vocatra::extension
