// Runs the tests inside umockdev's preload environment, re-starting under umockdev-wrapper
// when started without it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "support/ChipTestbed.h"

int main(int argc, char** argv) {
    if (!vocatra::test::InMockEnvironment()) {
        std::vector<char*> arguments{const_cast<char*>("umockdev-wrapper")};
        arguments.insert(arguments.end(), argv, argv + argc);
        arguments.push_back(nullptr);
        ::execvp("umockdev-wrapper", arguments.data());
        std::perror("umockdev-wrapper");
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
