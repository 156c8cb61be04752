/*
 * Checks that TerminationSignals turns a SIGTERM raised in this process into its
 * terminationRequested Qt signal, delivered through the event loop.
 */
#include "qt/TerminationSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>

namespace vocatra {
namespace {

TEST(TerminationSignals, TurnsSigtermIntoAnEvent) {
    TerminationSignals termination;
    bool requested = false;
    QObject::connect(&termination, &TerminationSignals::terminationRequested,
                     [&] { requested = true; });
    ::raise(SIGTERM);
    // Up to 100 rounds of 10 ms give the delivery about a second, ending early once it arrives.
    for (int i = 0; i < 100 && !requested; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(requested);
}

}  // namespace
}  // namespace vocatra
