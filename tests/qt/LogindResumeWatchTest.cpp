/*
 * Tests LogindResumeWatch against a private D-Bus daemon that stands in for the system bus. The
 * fixture points DBUS_SYSTEM_BUS_ADDRESS at that daemon and opens a named connection "logind",
 * which claims logind's service name and sends PrepareForSleep signals. RoundTrip pings the bus so
 * messages sent before it have been routed before the test counts resumes. A second test points
 * the address at a socket nothing listens on and expects no callback.
 */
#include "qt/LogindResumeWatch.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <chrono>
#include <thread>

#include "support/PrivateBus.h"
#include "support/TempFolder.h"

namespace vocatra {
namespace {

using namespace std::chrono_literals;

// A system bus of the test's own, on which the test plays logind.
class LogindResumeWatchTest : public testing::Test {
  protected:
    // The address is set here, before any test body builds the watch or asks for
    // QDBusConnection::systemBus, so both reach the private bus.
    LogindResumeWatchTest() {
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus_.Address().c_str(), 1);
        logind_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(bus_.Address()), "logind"));
    }
    // Qt keeps named connections until disconnected by name; without this the next test would
    // reuse this test's dead connection.
    ~LogindResumeWatchTest() override {
        QDBusConnection::disconnectFromBus("logind");
        ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }

    void SendPrepareForSleep(QDBusConnection& sender, bool sleeping) {
        QDBusMessage signal = QDBusMessage::createSignal(
            "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
        // The single boolean argument is true for going to sleep and false for waking.
        signal << sleeping;
        ASSERT_TRUE(sender.send(signal));
    }

    // Once the bus has answered a connection, everything it sent before has been routed.
    static void RoundTrip(QDBusConnection& connection) {
        connection.call(QDBusMessage::createMethodCall(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Peer", "Ping"));
    }

    test::TempFolder folder_;
    test::PrivateBus bus_{folder_.path()};
    std::unique_ptr<QDBusConnection> logind_;
};

// Three signals are sent but one resume is expected: the sleep signal and the other connection's
// wake signal must both be ignored.
TEST_F(LogindResumeWatchTest, OnlyLogindsWakeUpIsTold) {
    ASSERT_TRUE(logind_->isConnected());
    ASSERT_TRUE(logind_->registerService("org.freedesktop.login1"));
    LogindResumeWatch watch;
    int resumes = 0;
    watch.Watch([&resumes] { ++resumes; });
    QDBusConnection watching = QDBusConnection::systemBus();
    RoundTrip(watching);  // the watch's subscription is in place

    // Someone else's signal under logind's interface does not count.
    QDBusConnection other =
        QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"), "other");
    SendPrepareForSleep(other, false);
    RoundTrip(other);
    SendPrepareForSleep(*logind_, true);  // going to sleep
    SendPrepareForSleep(*logind_, false);
    RoundTrip(*logind_);
    RoundTrip(watching);
    // Events are pumped 20 ms at a time until the first resume arrives or 5 s pass.
    for (auto until = std::chrono::steady_clock::now() + 5s;
         resumes == 0 && std::chrono::steady_clock::now() < until;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    RoundTrip(watching);  // had the other signal counted, logind's would follow it
    // A last pump lets any second callback arrive, so a count of 2 would show here.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(resumes, 1);
    QDBusConnection::disconnectFromBus("other");
}

// The socket path lies in a fresh empty folder, so connecting to the bus fails and Watch must stay
// silent.
TEST(LogindResumeWatchWithoutBus, TellsNothing) {
    test::TempFolder folder;
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (folder / "none").string()).c_str(), 1);
    LogindResumeWatch watch;
    int resumes = 0;
    watch.Watch([&resumes] { ++resumes; });
    QCoreApplication::processEvents();
    EXPECT_EQ(resumes, 0);
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

}  // namespace
}  // namespace vocatra
