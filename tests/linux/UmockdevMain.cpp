// Runs the tests inside umockdev's preload environment, re-starting under umockdev-wrapper
// when started without it.
#include <gtest/gtest.h>

#include "support/ChipTestbed.h"

int main(int argc, char** argv) {
    if (!vocatra::test::RunUnderUmockdevWrapper(argc, argv)) {
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
