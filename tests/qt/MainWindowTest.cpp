#include "qt/MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace vocatra {
namespace {

TEST(MainWindow, OpensBorderlessAtItsDesignedSizeAndCloses) {
    MainWindow window(QStringLiteral("Vocatra"));
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(819, 513));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vocatra"));
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace vocatra
