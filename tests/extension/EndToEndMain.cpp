// The service and the program on emulated USB devices: the tests run inside umockdev's preload
// environment (restarting under umockdev-wrapper when started without it), and the program's
// window on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

#include "support/ChipTestbed.h"

int main(int argc, char** argv) {
    if (!vocatra::test::RunUnderUmockdevWrapper(argc, argv)) {
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
