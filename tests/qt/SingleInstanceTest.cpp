#include "qt/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <future>

namespace vocatra {
namespace {

// Each test gets a runtime folder of its own.
class SingleInstanceTest : public testing::Test {
  protected:
    SingleInstanceTest() { qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit()); }
    ~SingleInstanceTest() override { qunsetenv("XDG_RUNTIME_DIR"); }

    // Sends from another thread while this one runs the event loop that answers.
    bool SendWhileServing(SingleInstance::Request request) {
        auto sent = std::async(std::launch::async, [request] {
            return SingleInstance(QStringLiteral("Vocatra Panel")).Send(request);
        });
        while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            QCoreApplication::processEvents();
        }
        return sent.get();
    }

    QTemporaryDir runtime_;
};

TEST_F(SingleInstanceTest, ALaterStartAsksTheFirstToComeForwardOrToClose) {
    SingleInstance first(QStringLiteral("Vocatra Panel"));
    ASSERT_TRUE(first.BecomePrimary());
    int activations = 0, quits = 0;
    QObject::connect(&first, &SingleInstance::activateRequested, [&] { ++activations; });
    QObject::connect(&first, &SingleInstance::quitRequested, [&] { ++quits; });

    SingleInstance second(QStringLiteral("Vocatra Panel"));
    EXPECT_FALSE(second.BecomePrimary());
    EXPECT_TRUE(SendWhileServing(SingleInstance::Request::Activate));
    EXPECT_TRUE(SendWhileServing(SingleInstance::Request::Quit));
    QCoreApplication::processEvents();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(quits, 1);

    SingleInstance otherTitle(QStringLiteral("Another"));
    EXPECT_TRUE(otherTitle.BecomePrimary());
}

TEST_F(SingleInstanceTest, TheFolderIsPrivateAndNothingRunningMeansNoAnswer) {
    const QString folder = SingleInstance::RuntimeFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_FALSE(
        SingleInstance(QStringLiteral("Vocatra Panel")).Send(SingleInstance::Request::Quit));
}

}  // namespace
}  // namespace vocatra
