#include "platform/windows/WaveInCapture.h"

#include <gtest/gtest.h>

namespace vocatra {
namespace {

constexpr UsbIds kChip{0x0D8C, 0x0102};

// The blocks recorded once `count` have come, or after ten seconds.
std::vector<std::string> AwaitBlocks(CaptureSource& capture, std::size_t count) {
    const auto filled = reinterpret_cast<HANDLE>(capture.Wakeup().EventHandle());
    std::vector<std::string> blocks;
    for (int waits = 0; blocks.size() < count && waits < 100; ++waits) {
        WaitForSingleObject(filled, 100);
        for (std::string& block : capture.TakeBlocks()) {
            blocks.push_back(std::move(block));
        }
    }
    return blocks;
}

// The chip has no wave-in device here, so the default one records (under Wine, one of a sound
// server's when it runs); without any, nothing records and nothing comes.
TEST(WaveInCapture, RecordsWholeBlocksWhileOpenAndNoneOnceClosed) {
    const bool recorder = waveInGetNumDevs() > 0;
    WaveInCapture capture;
    ASSERT_EQ(capture.Wakeup().Kind(), WakeKind::Event);
    for (int round = 0; round < 2; ++round) {  // a second Open replaces the first recording
        capture.Open(kChip);
        const std::vector<std::string> blocks = AwaitBlocks(capture, recorder ? 3 : 0);
        EXPECT_EQ(blocks.size() >= 3, recorder) << blocks.size() << " blocks";
        for (const std::string& block : blocks) {
            EXPECT_EQ(block.size(), CaptureSource::kBlockBytes);
        }
    }
    capture.Close();
    EXPECT_TRUE(capture.TakeBlocks().empty());
    capture.Close();
}

}  // namespace
}  // namespace vocatra
