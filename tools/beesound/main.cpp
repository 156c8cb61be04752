// Synthesises the test tone, "bee.wav": a bee buzzing on the spot, 16-bit mono PCM, made to be
// played in a loop. The buzz is a band-limited sawtooth around 205 Hz whose pitch and loudness
// wobble slowly with the wing beat. Every part of it (each harmonic, each wobble) runs a whole
// number of cycles in the file, so the sample after the last would be the first again: the loop
// has no seam to click at.
//
//   vocatra-beesound OUTPUT.wav

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr unsigned kRate = 22050;
constexpr unsigned kLength = 17640;                 // 0.8 s
constexpr double kCycle = double(kLength) / kRate;  // each frequency below is a whole
constexpr double kBuzz = 164 / kCycle;              // number of cycles in the file: 205 Hz
constexpr double kPeak = 0.6;                       // of full scale

// A slow sine wobble that completes `cycles` times in the file.
struct Wobble {
    int cycles;
    double depth;
    double Sine(unsigned n) const {
        return std::sin(2 * std::numbers::pi * cycles * double(n) / kLength);
    }
};

// The pitch drifts a little and trembles with the wings; the loudness swells and flutters.
constexpr Wobble kPitch[] = {{1, 3.0}, {3, 5.0}};  // Hz
constexpr Wobble kLoudness[] = {{2, 0.15}, {7, 0.25}};

std::vector<double> Buzz() {
    // Harmonics stay below 0.45 of the rate at the highest pitch, so nothing folds back.
    const double highest = kBuzz + kPitch[0].depth + kPitch[1].depth;
    const int harmonics = int(0.45 * kRate / highest);
    std::vector<double> sound(kLength);
    // In cycles of the buzz; half a cycle is mid-ramp, where the sawtooth passes zero gently, so
    // the file starts and ends near silence and not on the sawtooth's drop.
    double phase = 0.5;
    for (unsigned n = 0; n < kLength; ++n) {
        double value = 0;
        for (int k = 1; k <= harmonics; ++k) {
            // A sawtooth's 1/k, softened above about 3 kHz so the buzz is not harsh.
            const double rolloff = 1 / (1 + std::pow(k * kBuzz / 3000, 2));
            value += rolloff / k * std::sin(2 * std::numbers::pi * k * phase);
        }
        double loudness = 1;
        for (const Wobble& wobble : kLoudness) {
            loudness -= wobble.depth * (1 + wobble.Sine(n)) / 2;
        }
        sound[n] = value * loudness;
        double pitch = kBuzz;
        for (const Wobble& wobble : kPitch) {
            pitch += wobble.depth * wobble.Sine(n);
        }
        // The pitch wobbles sum to nothing over the file, so the phase ends on a whole cycle.
        phase += pitch / kRate;
    }
    return sound;
}

void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(char(value >> (8 * i) & 0xFF));
    }
}

std::string WaveFile(const std::vector<double>& sound) {
    const double loudest = std::ranges::max(sound, {}, [](double v) { return std::abs(v); });
    const double scale = kPeak * 32767 / std::abs(loudest);
    const std::uint32_t dataBytes = std::uint32_t(sound.size() * 2);
    std::string bytes = "RIFF";
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2);  // PCM
    PutLittleEndian(bytes, 1, 2);  // mono
    PutLittleEndian(bytes, kRate, 4);
    PutLittleEndian(bytes, kRate * 2, 4);
    PutLittleEndian(bytes, 2, 2);
    PutLittleEndian(bytes, 16, 2);
    bytes += "data";
    PutLittleEndian(bytes, dataBytes, 4);
    for (double value : sound) {
        PutLittleEndian(bytes, std::uint16_t(std::int16_t(std::lround(value * scale))), 2);
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vocatra-beesound OUTPUT.wav\n";
        return 2;
    }
    const std::filesystem::path output = argv[1];
    // Written beside and renamed, so that a broken run leaves no half file for the build.
    const std::filesystem::path temporary = output.string() + ".tmp";
    const std::string bytes = WaveFile(Buzz());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), std::streamsize(bytes.size()));
        if (!file.flush()) {
            std::cerr << "vocatra-beesound: cannot write " << temporary << "\n";
            return 1;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, output, error);
    if (error) {
        std::cerr << "vocatra-beesound: cannot write " << output << ": " << error.message() << "\n";
        return 1;
    }
    return 0;
}
