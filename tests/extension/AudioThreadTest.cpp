// The virtual sink's audio thread is real-time where the machine lets a user's program have one,
// as the sound server's own players' threads are: a normal thread drops out under load.
#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <string>
#include <thread>

#include "PipeWireRenderer.h"
#include "support/PipeWireSession.h"

namespace vocatra::extension {
namespace {

// Whether a thread of this process may make itself real-time.
bool RealTimeAllowed() {
    bool allowed = false;
    std::thread probe([&allowed] {
        const sched_param priority{1};
        allowed = sched_setscheduler(0, SCHED_FIFO, &priority) == 0;
    });
    probe.join();
    return allowed;
}

int RealTimeThreads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        // The sound server's threads ask for their policy not to pass to children.
        const int policy =
            sched_getscheduler(std::stoi(task.path().filename().string())) & ~SCHED_RESET_ON_FORK;
        count += policy == SCHED_FIFO || policy == SCHED_RR ? 1 : 0;
    }
    return count;
}

TEST(AudioThreadTest, TheVirtualSinkRendersOnARealTimeThreadWhereOneIsAllowed) {
    if (!RealTimeAllowed()) {
        GTEST_SKIP() << "this machine gives a user's program no real-time thread";
    }
    test::PipeWireSession session;
    ASSERT_TRUE(session.Ready()) << session.Problem();
    ASSERT_TRUE(session.AddUsbSink("test-headset", "Test Headset", "0xd5f2", "0x9001"));
    ASSERT_EQ(RealTimeThreads(), 0);
    const ServiceLog log(false);
    auto renderer = PipeWireRenderer::Create(log);
    ASSERT_TRUE(renderer);
    renderer->ChipAdded({0xD5F2, 0x9001});
    ASSERT_TRUE(session.WaitForNode("vocatra.virtual71.d5f2_9001"));
    EXPECT_GE(RealTimeThreads(), 1);
}

}  // namespace
}  // namespace vocatra::extension
