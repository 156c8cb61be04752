/*
 * Parses a MinPHR02 file into the ring of left-ear impulse responses and delays at ear height, and
 * blends filters for any azimuth from it. Load checks header and layout, reads every direction's
 * samples and then every direction's one-byte delay, and keeps only the middle elevation. At
 * builds the left ear from the two nearest measured directions and the right ear from their mirror
 * images with the same weights.
 */
#include "HrtfSet.h"

#include <cmath>
#include <numbers>
#include <string_view>

#include "common/FileBytes.h"
#include "common/Text.h"

namespace vocatra::extension {
namespace {

constexpr std::string_view kMagic = "MinPHR02";

// Reads little-endian fields from the file's bytes, failing once it runs past the end.
class Reader {
  public:
    // Holds a reference, so the string must outlive the Reader.
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}

    bool Good() const { return good_; }
    // A field of at most four bytes.
    std::uint32_t Take(std::size_t width) {
        if (at_ + width > bytes_.size()) {
            good_ = false;
            return 0;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at_ + i]))
                     << (8 * i);
        }
        at_ += width;
        return value;
    }
    float Sample(std::size_t width) {
        const std::uint32_t raw = Take(width);
        const unsigned bits = static_cast<unsigned>(width * 8);
        // Sign-extends by shifting the field to the top and back, then scales to [-1, 1): a 16-bit
        // 0x8000 gives -1, 0x4000 gives 0.5.
        const std::int32_t value = static_cast<std::int32_t>(raw << (32 - bits)) >> (32 - bits);
        return static_cast<float>(value) / static_cast<float>(1u << (bits - 1));
    }
    void Skip(std::size_t width) {
        if (at_ + width > bytes_.size()) {
            good_ = false;
        } else {
            at_ += width;
        }
    }
    std::size_t Left() const { return bytes_.size() - at_; }

  private:
    const std::string& bytes_;
    std::size_t at_ = 0;
    bool good_ = true;
};

Error Bad(const std::filesystem::path& file, std::string_view why) {
    return Error{u"The head-related transfer function file '" + FromPath(file) + u"' " +
                 Utf8ToUtf16(why)};
}

}  // namespace

Result<HrtfSet> HrtfSet::Load(const std::filesystem::path& file) {
    std::string bytes;
    if (ReadFileBytes(file, bytes) != ReadFileStatus::Ok) {
        return Bad(file, "cannot be read");
    }
    if (!bytes.starts_with(kMagic)) {
        return Bad(file, "is not of the MinPHR02 kind");
    }
    Reader in(bytes);
    in.Skip(kMagic.size());
    HrtfSet set;
    set.rate_ = in.Take(4);
    const std::uint32_t sampleType = in.Take(1);
    const std::uint32_t channelType = in.Take(1);
    set.taps_ = in.Take(1);
    const std::uint32_t fields = in.Take(1);
    // Reads past the end return 0, so one Good check covers every header field.
    if (!in.Good() || sampleType > 1 || channelType != 0 || set.taps_ == 0 ||
        set.taps_ > kMaxHrirTaps || fields != 1) {
        return Bad(file, "holds a layout this renderer does not take (one field, left ear only)");
    }
    in.Take(2);  // the field's distance
    const std::uint32_t elevations = in.Take(1);
    std::vector<std::uint32_t> azimuths(elevations);
    for (auto& count : azimuths) {
        count = in.Take(1);
    }
    // The elevations run from straight below to straight above; ear height is the middle.
    if (!in.Good() || elevations < 3 || elevations % 2 == 0 || azimuths[elevations / 2] < 4) {
        return Bad(file, "has no ring of directions at ear height");
    }
    std::size_t total = 0;
    std::size_t ringStart = 0;
    for (std::uint32_t e = 0; e < elevations; ++e) {
        if (e == elevations / 2) {
            ringStart = total;
        }
        total += azimuths[e];
    }
    const std::size_t width = sampleType == 0 ? 2 : 3;
    // Each direction holds taps samples of width bytes plus one delay byte, e.g. 100 directions of
    // 32 two-byte taps need 6500 bytes; with the size exact, the reads below cannot run past the
    // end.
    if (in.Left() != total * set.taps_ * width + total) {
        return Bad(file, "is cut short or too long");
    }
    const std::size_t ring = azimuths[elevations / 2];
    std::vector<std::vector<float>> responses(total, std::vector<float>(set.taps_));
    for (auto& response : responses) {
        for (float& tap : response) {
            tap = in.Sample(width);
        }
    }
    std::vector<float> delays(total);
    for (float& delay : delays) {
        delay = static_cast<float>(in.Take(1));
        if (delay > kMaxHrirDelay) {
            return Bad(file, "has a delay longer than 63 samples");
        }
    }
    set.ring_.assign(responses.begin() + static_cast<std::ptrdiff_t>(ringStart),
                     responses.begin() + static_cast<std::ptrdiff_t>(ringStart + ring));
    set.delays_.assign(delays.begin() + static_cast<std::ptrdiff_t>(ringStart),
                       delays.begin() + static_cast<std::ptrdiff_t>(ringStart + ring));
    return set;
}

HrirPair HrtfSet::At(float azimuth) const {
    const float turn = 2 * std::numbers::pi_v<float>;
    const std::size_t count = ring_.size();
    // fmod keeps the sign, so negatives are wrapped by adding count. With 72 directions, 0.1 rad
    // gives 1.146 (below 1, above 2, blend 0.146) and -0.1 rad gives 70.854.
    float place = std::fmod(azimuth, turn) / turn * static_cast<float>(count);
    if (place < 0) {
        place += static_cast<float>(count);
    }
    // The modulo folds a place rounded to exactly count back to 0; count is at least four after
    // Load.
    const std::size_t below = static_cast<std::size_t>(place) % count;
    const std::size_t above = (below + 1) % count;
    const float blend = place - std::floor(place);
    // The right ear hears a source at azimuth a as the left ear hears one at -a.
    const auto mirror = [count](std::size_t index) { return (count - index) % count; };
    HrirPair pair;
    for (std::size_t k = 0; k < taps_; ++k) {
        pair.Left[k] = ring_[below][k] * (1 - blend) + ring_[above][k] * blend;
        // In a 72-ring, indices 1 and 2 mirror to 71 and 70, the directions just left of ahead.
        pair.Right[k] = ring_[mirror(below)][k] * (1 - blend) + ring_[mirror(above)][k] * blend;
    }
    // Delays blend the same way and so come out fractional.
    pair.DelayLeft = delays_[below] * (1 - blend) + delays_[above] * blend;
    pair.DelayRight = delays_[mirror(below)] * (1 - blend) + delays_[mirror(above)] * blend;
    return pair;
}

}  // namespace vocatra::extension
