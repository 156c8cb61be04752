#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vocatra::extension {

// How a room sounds: its reverberation time (the tail's fall by 60 dB), how much faster the
// highs die than the lows (0 none, towards 1 much faster), when the first reflection arrives and
// over how long the early reflections come, and how much of what is heard is the room (its
// energy beside the direct sound's).
struct RoomSound {
    float ReverbSeconds = 0;
    float Damping = 0;
    float FirstReflectionSeconds = 0;
    float EarlySeconds = 0;
    float WetShare = 0;
};

// The rooms of the environment numbers 0 to 4: Nothing (no room), Theater, Bathroom, Living
// room, Stone gallery.
RoomSound RoomOf(std::uint32_t environment);

// A room around the stereo sound: early reflections from a tapped delay (first arrival and
// spacing after the room's size), then a tail from diffusers feeding a feedback delay network
// (eight lines mixed through a lossless matrix, each with its loss for the reverberation time and
// a low-pass for the damping), dense from its start. Direct sound and room together are as loud
// as the direct sound alone. A new room never jumps: every parameter moves to it along a ramp,
// and the reflections of the old and the new room are crossed over. Choosing no room only stops
// sound from entering: what is in the room dies away at that room's own rate. With the room
// drained, or silence in and the tail died away, it rests and costs nothing.
class RoomReverb {
    static constexpr std::size_t kLines = 8;
    static constexpr std::size_t kDiffusers = 4;
    static constexpr std::size_t kTaps = 12;

  public:
    // Where and how loud each ear's early reflections are, in frames after the sound.
    struct Reflections {
        std::array<std::array<std::size_t, kTaps>, 2> At{};
        std::array<std::array<float, kTaps>, 2> Gain{};
        std::size_t TailAt = 0;  // where the tail's input is taken
    };
    struct Parameters {
        std::array<float, kLines> Feedback{};
        float Damping = 0;
        float Input = 0;  // what of the sound enters the room: 1, or 0 once none is chosen
        float Tail = 0;   // the gain into the tail
        float Dry = 1;    // the direct sound's gain
    };
    // A room ready to be switched to on the audio thread.
    struct Setting {
        Reflections Early;
        Parameters Tuning;
        bool None = true;
    };

    RoomReverb(std::uint32_t sampleRate, std::size_t rampFrames);

    // Works out how loud the room's tail is, which takes some milliseconds: not for the audio
    // thread.
    Setting Prepare(const RoomSound& room) const;
    void SetRoom(const Setting& room);
    // Puts the room around the stereo block, in place.
    void Process(float* left, float* right, std::size_t frames);
    // Empties the room at once.
    void Reset();

  private:
    Setting Unscaled(const RoomSound& room) const;
    // One frame of the network: the tail and the early reflections of what entered, the latter
    // crossed over from the previous room's during a change.
    void Step(float in, float crossing, float& wetLeft, float& wetRight);
    float EarlyOf(const Reflections& early, std::size_t ear) const;
    // What entered `frames` frames ago (at most the pre-delay's length).
    float Delayed(std::size_t frames) const;

    std::uint32_t rate_;
    std::size_t rampFrames_;
    std::vector<float> predelay_;
    std::size_t predelayAt_ = 0;
    std::array<std::vector<float>, kDiffusers> diffusers_;
    std::array<std::size_t, kDiffusers> diffuserAt_{};
    std::array<std::vector<float>, kLines> lines_;
    std::array<std::size_t, kLines> lineAt_{};
    std::array<float, kLines> lowpass_{};
    Reflections early_;
    Reflections previousEarly_;
    Parameters now_;
    Parameters target_;
    std::size_t rampLeft_ = 0;
    std::size_t longestPath_ = 0;
    std::size_t quiet_ = 0;  // frames since anything audible went in or came out
    bool resting_ = true;
};

}  // namespace vocatra::extension
