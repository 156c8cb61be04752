/*
 * Tests the single-instance channel between a running panel and later starts, all inside one
 * process. Each test points XDG_RUNTIME_DIR at a fresh temporary folder, and one SingleInstance
 * becomes primary. Requests then come from other SingleInstance objects or raw Unix-socket clients
 * on a worker thread, while the test thread pumps the Qt event loop that answers them. Counters
 * connected to activateRequested and quitRequested show which requests reached the primary. The
 * replies, the handling of silent peers, and the runtime folder's fallback and permissions are
 * checked as well.
 */
#include "qt/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <future>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <vector>
#include "common/Diagnostics.h"

namespace vocatra {
namespace {

// Each test gets a runtime folder of its own.
class SingleInstanceTest : public testing::Test {
  protected:
    // runtime_ is built before this body runs, so RuntimeFolder resolves inside this test's own
    // temporary folder and sockets from different tests never meet; the destructor unsets the
    // variable again.
    SingleInstanceTest() { qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit()); }
    ~SingleInstanceTest() override { qunsetenv("XDG_RUNTIME_DIR"); }

    // Sends from another thread while this one runs the event loop that answers.
    std::optional<SingleInstance::Answer> SendWhileServing(SingleInstance::Request request) {
        // The request is captured by value so the worker holds its own copy, and the
        // SingleInstance built there is a separate client that reaches the primary through the
        // shared title.
        auto sent = std::async(std::launch::async, [request] {
            return SingleInstance(QStringLiteral("Vocatra Panel")).Send(request);
        });
        // Polling every 5 ms lets queued socket events be handled between checks; calling get()
        // straight away would wait forever, because nothing would serve the primary on this
        // thread.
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

    using Answer = SingleInstance::Answer;
    SingleInstance second(QStringLiteral("Vocatra Panel"));
    EXPECT_FALSE(second.BecomePrimary());
    EXPECT_EQ(SendWhileServing(SingleInstance::Request::Activate), Answer::Done);
    EXPECT_EQ(SendWhileServing(SingleInstance::Request::Start), Answer::Done);
    EXPECT_EQ(SendWhileServing(SingleInstance::Request::Quit), Answer::Done);
    // The signals may still be queued after the reply arrives, so pending events are processed
    // before the counters are read.
    QCoreApplication::processEvents();
    // Activate and Start each raise activateRequested by default, which gives 2 here; Quit raises
    // quitRequested once.
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(quits, 1);

    // A demo answers a start for the chip itself.
    first.AnswerStarts([] { return Answer::DemoOffersSwitch; });
    EXPECT_EQ(SendWhileServing(SingleInstance::Request::Start), Answer::DemoOffersSwitch);
    QCoreApplication::processEvents();
    EXPECT_EQ(activations, 2);

    // A different title leads to a different socket, so a second primary can run next to the
    // first.
    SingleInstance otherTitle(QStringLiteral("Another"));
    EXPECT_TRUE(otherTitle.BecomePrimary());
}

// A peer that speaks something else is hung up on and changes nothing; requests in pieces
// still count.
TEST_F(SingleInstanceTest, OnlyWholeKnownRequestsAreAnswered) {
    SingleInstance first(QStringLiteral("Vocatra Panel"));
    ASSERT_TRUE(first.BecomePrimary());
    int requests = 0;
    QObject::connect(&first, &SingleInstance::activateRequested, [&] { ++requests; });
    QObject::connect(&first, &SingleInstance::quitRequested, [&] { ++requests; });
    // The raw client has to find the socket file itself, so the test builds the path from the
    // runtime folder and the title, with the space turned into an underscore.
    const QByteArray socket =
        QFile::encodeName(SingleInstance::RuntimeFolder()) + "/Vocatra_Panel.socket";
    const auto exchange = [&](std::vector<QByteArray> pieces) {
        auto answer = std::async(std::launch::async, [&socket, pieces] {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The brace initialiser zeroed sun_path, so copying only the path's bytes leaves it
            // terminated as long as the path is shorter than the field.
            std::memcpy(address.sun_path, socket.constData(), std::size_t(socket.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            std::string reply;
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                for (const QByteArray& piece : pieces) {
                    (void)::send(fd, piece.constData(), std::size_t(piece.size()), MSG_NOSIGNAL);
                    // The 20 ms pause makes it likely that each piece arrives as its own read on
                    // the primary's side, which is what exercises the joining of a split request.
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                char buffer[16];
                // Reading stops only when the primary closes the connection, so an empty reply
                // means it hung up without writing anything.
                for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
                    reply.append(buffer, std::size_t(got));
                }
            }
            ::close(fd);
            return reply;
        });
        while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            QCoreApplication::processEvents();
        }
        return answer.get();
    };
    // A line with an unknown word and 100 bytes with no newline each get no reply and raise no
    // signal.
    EXPECT_EQ(exchange({"hello\n"}), "");
    EXPECT_EQ(exchange({QByteArray(100, 'x')}), "");
    EXPECT_EQ(requests, 0);
    // The pieces "acti" and "vate\n" are joined into one activate request, which is answered with
    // ok and a newline.
    EXPECT_EQ(exchange({"acti", "vate\n"}), "ok\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, 1);
}

TEST_F(SingleInstanceTest, SilentPeersAreDroppedAndDoNotKeepARealOneOut) {
    SingleInstance first(QStringLiteral("Vocatra Panel"));
    ASSERT_TRUE(first.BecomePrimary());
    const QByteArray socket =
        QFile::encodeName(SingleInstance::RuntimeFolder()) + "/Vocatra_Panel.socket";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socket.constData(), std::size_t(socket.size()));
    // More silent peers than are served at once; they connect and never say a word.
    std::vector<int> silent;
    for (int i = 0; i < 20; ++i) {
        // Non-blocking sockets let connect return at once, so twenty connections open without
        // waiting on the primary; processEvents between them lets it accept each one.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        (void)::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        silent.push_back(fd);
        QCoreApplication::processEvents();
    }
    // Past their time the first ones are dropped and the places they held are free again.
    QElapsedTimer waited;
    waited.start();
    // The test relies on the primary giving up on peers that never send within less than this 3.5
    // second wait, during which it keeps serving events.
    while (waited.elapsed() < 3500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Any reply at all shows that a place was free; the silent sockets stay open until after this
    // check, so any dropping was done by the primary.
    EXPECT_TRUE(SendWhileServing(SingleInstance::Request::Activate))
        << "the silent ones held every place";
    for (const int fd : silent) {
        ::close(fd);
    }
}

TEST_F(SingleInstanceTest, ARefusedFolderIsSaidAndTheUsersOwnInTheTemporaryFolderServes) {
    // A plain file named vocatra stops a folder of that name from being made here, which forces
    // RuntimeFolder onto its fallback in the system temporary folder, named with the user id.
    QFile blocker(runtime_.path() + QStringLiteral("/vocatra"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a plain file where the folder belongs
    DiagnosticCapture lines;
    const QString folder = SingleInstance::RuntimeFolder();
    EXPECT_EQ(folder, QDir::tempPath() + QStringLiteral("/vocatra-") + QString::number(::getuid()));
    // Exactly one diagnostic line is written, and it names the refused path.
    ASSERT_EQ(lines.lines().size(), 1u);
    EXPECT_NE(lines.lines()[0].find(u"/vocatra' cannot be used"), std::u16string::npos);
    SingleInstance first(QStringLiteral("Vocatra Panel"));
    ASSERT_TRUE(first.BecomePrimary());
    EXPECT_TRUE(SendWhileServing(SingleInstance::Request::Activate));
}

TEST_F(SingleInstanceTest, TheFolderIsPrivateAndNothingRunningMeansNoAnswer) {
    const QString folder = SingleInstance::RuntimeFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Neither the group nor others may read the folder.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    // With no primary listening on the socket, Send gives an empty optional rather than an answer.
    EXPECT_FALSE(
        SingleInstance(QStringLiteral("Vocatra Panel")).Send(SingleInstance::Request::Quit));
}

}  // namespace
}  // namespace vocatra
