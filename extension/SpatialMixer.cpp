/*
 * Mixes the field channels down to two ears by running each channel's recent samples through that
 * channel's left and right filters, each ear with its own delay, and adding the results into the
 * output buffers. Process cuts the work into segments no longer than a block and, during a fade,
 * no longer than what remains of it, so a fade always ends at a segment boundary. A new filter set
 * is crossfaded in linearly over the fade length; one arriving mid-fade waits, only the latest
 * waiting set is kept, and its fade starts when the running one ends.
 */
#include "SpatialMixer.h"

#include <algorithm>

namespace vocatra::extension {

SpatialMixer::SpatialMixer(std::size_t fadeFrames)
    : fadeFrames_(std::max<std::size_t>(fadeFrames, 1)) {
    for (auto& history : history_) {
        // Each history holds kHistory past samples followed by room for one block of new input.
        history.assign(kHistory + kBlock, 0.0f);
    }
}

void SpatialMixer::Reset() {
    for (auto& history : history_) {
        std::fill(history.begin(), history.end(), 0.0f);
    }
    silentFrames_ = 0;
}

void SpatialMixer::SetTarget(const FieldFilters& filters) {
    if (fading_) {
        // Only the last target set during a fade is kept; an earlier waiting set is overwritten.
        waiting_ = filters;
        targetWaiting_ = true;
        return;
    }
    next_ = filters;
    fading_ = true;
    fadeDone_ = 0;
}

void SpatialMixer::Process(std::span<const float* const, kFieldChannels> in, float* left,
                           float* right, std::size_t frames) {
    std::size_t done = 0;
    while (done < frames) {
        std::size_t length = std::min(frames - done, kBlock);
        if (fading_) {
            // Example: with a 256-frame fade and 200 frames done, the segment is at most 56
            // frames, ending exactly where the fade does.
            length = std::min(length, fadeFrames_ - fadeDone_);
        }
        ProcessSegment(in, done, left + done, right + done, length);
        done += length;
    }
}

void SpatialMixer::ProcessSegment(std::span<const float* const, kFieldChannels> in,
                                  std::size_t offset, float* left, float* right,
                                  std::size_t frames) {
    bool silent = true;
    for (std::size_t c = 0; c < kFieldChannels && silent; ++c) {
        silent =
            std::all_of(in[c] + offset, in[c] + offset + frames, [](float x) { return x == 0; });
    }
    // The history is all zeros once it has seen that much silence: nothing to add.
    if (silent && silentFrames_ >= kHistory && !fading_) {
        // The output is left untouched, since Render only ever adds to it.
        silentFrames_ += frames;
        return;
    }
    // Any nonzero sample restarts the silence count.
    silentFrames_ = silent ? silentFrames_ + frames : 0;
    for (std::size_t c = 0; c < kFieldChannels; ++c) {
        std::copy_n(in[c] + offset, frames, history_[c].begin() + kHistory);
    }
    if (!fading_) {
        Render(current_, frames, 1.0f, 0.0f, left, right);
    } else {
        // The old filters' weight falls from 1 - start and the new one's rises from start, summing
        // to 1 on every frame. Example: fade 4, 2 done: start 0.5, old weights 0.5, 0.25, new 0.5,
        // 0.75.
        const float step = 1.0f / static_cast<float>(fadeFrames_);
        const float start = static_cast<float>(fadeDone_) * step;
        Render(current_, frames, 1.0f - start, -step, left, right);
        Render(next_, frames, start, step, left, right);
        fadeDone_ += frames;
        if (fadeDone_ >= fadeFrames_) {
            current_ = next_;
            fading_ = false;
            if (targetWaiting_) {
                targetWaiting_ = false;
                // The waiting set starts a fresh fade from the filters just reached.
                SetTarget(waiting_);
            }
        }
    }
    // The last kHistory samples, old tail plus the new segment, move to the front for the next
    // segment.
    for (auto& history : history_) {
        std::copy(history.begin() + static_cast<std::ptrdiff_t>(frames),
                  history.begin() + static_cast<std::ptrdiff_t>(frames + kHistory),
                  history.begin());
    }
}

void SpatialMixer::Render(const FieldFilters& filters, std::size_t frames, float from, float step,
                          float* left, float* right) {
    std::array<float, kBlock> earLeft{};
    std::array<float, kBlock> earRight{};
    // Tap by tap over the whole segment, so that the inner loop runs over consecutive samples
    // and the compiler can do several at once.
    for (std::size_t c = 0; c < kFieldChannels; ++c) {
        const ChannelFilter& filter = filters[c];
        const float* x = history_[c].data() + kHistory;
        for (std::size_t k = 0; k < filter.Taps; ++k) {
            // Reading k plus the ear's delay frames before each sample reaches back into the kept
            // history ahead of the new segment.
            const float* atLeft = x - filter.DelayLeft - static_cast<std::ptrdiff_t>(k);
            const float* atRight = x - filter.DelayRight - static_cast<std::ptrdiff_t>(k);
            const float tapLeft = filter.Left[k];
            const float tapRight = filter.Right[k];
            for (std::size_t n = 0; n < frames; ++n) {
                earLeft[n] += tapLeft * atLeft[n];
                earRight[n] += tapRight * atRight[n];
            }
        }
    }
    // With from 1 and step 0 this is a plain add at full weight.
    float weight = from;
    for (std::size_t n = 0; n < frames; ++n) {
        left[n] += weight * earLeft[n];
        right[n] += weight * earRight[n];
        weight += step;
    }
}

}  // namespace vocatra::extension
