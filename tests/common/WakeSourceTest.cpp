#include "platform/WakeSource.h"

#include <gtest/gtest.h>

namespace vocatra {
namespace {

// The main loop waits once on a source two seams share, so sameness must be exact.
TEST(WakeSource, IsTheSameOnlyForTheSameKindAndNumber) {
    EXPECT_EQ(WakeSource::FromDescriptor(5), WakeSource::FromDescriptor(5));
    EXPECT_NE(WakeSource::FromDescriptor(5), WakeSource::FromDescriptor(6));
    EXPECT_NE(WakeSource::FromDescriptor(5), WakeSource::FromEvent(5));
    EXPECT_NE(WakeSource::FromDescriptor(5), WakeSource::FromMessage(5));
    EXPECT_NE(WakeSource::FromDescriptor(0), WakeSource{});
    // What could not be made is nothing to wait on.
    EXPECT_EQ(WakeSource::FromDescriptor(-1), WakeSource{});
    EXPECT_EQ(WakeSource::FromEvent(0), WakeSource{});
    EXPECT_EQ(WakeSource::FromMessage(5).Descriptor(), -1);
}

}  // namespace
}  // namespace vocatra
