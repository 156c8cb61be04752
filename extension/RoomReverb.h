#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vocatra::extension {

// How a room sounds: its reverberation time (the tail's fall by 60 dB), how much faster the
// highs die than the lows (0 none, towards 1 much faster), and how loud the tail is beside the
// direct sound.
struct RoomSound {
    float ReverbSeconds = 0;
    float Damping = 0;
    float Level = 0;
};

// The rooms of the environment numbers 0 to 4: Nothing (no room), Theater, Bathroom, Living
// room, Stone gallery.
RoomSound RoomOf(std::uint32_t environment);

// A feedback delay network: eight delay lines mixed through a lossless matrix, each line with
// its loss for the room's reverberation time and a low-pass for its damping. A new room never
// jumps: loss, damping and the level of what enters move to it along a ramp. With no room and
// the lines drained, or with silence in and the tail died away, it rests and costs nothing.
class RoomReverb {
  public:
    RoomReverb(std::uint32_t sampleRate, std::size_t rampFrames);

    void SetRoom(const RoomSound& room);
    // Adds the room's tail of the stereo block to it.
    void Process(float* left, float* right, std::size_t frames);

  private:
    static constexpr std::size_t kLines = 8;

    struct Parameters {
        std::array<float, kLines> Feedback{};
        float Damping = 0;
        float Level = 0;
    };
    Parameters ParametersOf(const RoomSound& room) const;

    std::uint32_t rate_;
    std::size_t rampFrames_;
    std::array<std::vector<float>, kLines> lines_;
    std::array<std::size_t, kLines> positions_{};
    std::array<float, kLines> lowpass_{};
    Parameters now_;
    Parameters target_;
    std::size_t rampLeft_ = 0;
    std::size_t longestLine_ = 0;
    std::size_t drained_ = 0;  // frames since the lines last took sound in
    std::size_t quiet_ = 0;    // frames since anything audible went in or came out
    bool resting_ = true;
};

}  // namespace vocatra::extension
