// One driver request from the program's channel client to the extension service and back
// (connect, peer and folder checks, the request, the reply, close), against the same exchange
// of bytes with a bare Unix socket server that does nothing else. The two alternate, so that a
// machine growing busier or quieter weighs on both alike. Prints both medians, the median of the
// per-pair ratios and its spread (25th to 75th percentile). Goal: service median below 200 us.
// Usage: extension_round_trip_bench [PAIRS]
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Percentile.h"
#include "ServiceThread.h"
#include "device/DriverChannel.h"
#include "platform/linux/ChannelWire.h"
#include "platform/linux/UnixChannelTransport.h"
#include "platform/linux/UnixSocketAddress.h"
#include "platform/sim/RecordingSleeper.h"
#include "platform/sim/SimDeviceTree.h"

namespace vocatra {
namespace {

using Clock = std::chrono::steady_clock;

// Accepts, reads one request frame of a 4-byte input, answers an empty success, closes.
class BareServer {
  public:
    explicit BareServer(const std::filesystem::path& socket)
        : listener_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const auto address = UnixSocketAddress(socket);
        if (::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&*address),
                   sizeof *address) != 0 ||
            ::listen(listener_.get(), 16) != 0) {
            std::perror("bare server");
            std::exit(1);
        }
        thread_ = std::thread([this] { Serve(); });
    }
    ~BareServer() {
        ::shutdown(listener_.get(), SHUT_RDWR);
        thread_.join();
    }

  private:
    void Serve() {
        const std::vector<std::uint8_t> reply = EncodeChannelReply(0, {});
        for (;;) {
            UniqueFd client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!client) {
                return;
            }
            std::uint8_t request[16];
            std::size_t got = 0;
            while (got < sizeof request) {
                const ssize_t n = ::recv(client.get(), request + got, sizeof request - got, 0);
                if (n <= 0) {
                    break;
                }
                got += static_cast<std::size_t>(n);
            }
            (void)!::send(client.get(), reply.data(), reply.size(), MSG_NOSIGNAL);
        }
    }

    UniqueFd listener_;
    std::thread thread_;
};

// The same bytes as an environment request, over a plain connection.
void BareRoundTrip(const std::filesystem::path& socket) {
    static const std::vector<std::uint8_t> request =
        EncodeChannelRequest(0x08232008, std::vector<std::uint8_t>{1, 0, 0, 0}, 0);
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const timeval second{1, 0};  // every wait is bounded
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &second, sizeof second);
    const auto address = UnixSocketAddress(socket);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(request.size())) {
        std::perror("bare round trip");
        std::exit(1);
    }
    std::uint8_t reply[kChannelReplyHeaderSize];
    (void)!::recv(fd.get(), reply, sizeof reply, MSG_WAITALL);
}

double Microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

}  // namespace
}  // namespace vocatra

int main(int argc, char** argv) {
    using namespace vocatra;
    const int pairs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    test::ServiceFolders folders;
    sim::SimDeviceTree tree;
    tree.Ids = {u"USB\\VID_D5F2&PID_9001&REV_0100&MI_00"};
    test::ServiceThread service(folders, tree, nullptr);
    const std::filesystem::path bareSocket = folders.Runtime() / "bare";
    BareServer bare(bareSocket);

    UnixChannelTransport transport(folders.Runtime());
    sim::RecordingSleeper sleeper;
    DriverChannel channel(transport, sleeper);
    if (channel.ProbeDriverChannel(0xD5F2, 0x9001) != 0) {
        std::fputs("the service does not answer\n", stderr);
        return 1;
    }
    std::vector<double> serviceTimes, bareTimes, ratios;
    for (int i = 0; i < pairs + pairs / 10; ++i) {  // the first tenth warms up
        auto start = Clock::now();
        if (channel.SetEnvironment(static_cast<std::uint32_t>(i % 5)) != 0) {
            std::fputs("a request failed\n", stderr);
            return 1;
        }
        const double serviceUs = Microseconds(Clock::now() - start);
        start = Clock::now();
        BareRoundTrip(bareSocket);
        const double bareUs = Microseconds(Clock::now() - start);
        if (i >= pairs / 10) {
            serviceTimes.push_back(serviceUs);
            bareTimes.push_back(bareUs);
            ratios.push_back(serviceUs / bareUs);
        }
    }
    const double serviceMedian = bench::Percentile(serviceTimes, 0.5);
    std::printf(
        "request round trip, program's client to the service: median %.1f us "
        "(goal: below 200 us)\n",
        serviceMedian);
    std::printf("bare socket round trip of the same bytes:            median %.1f us\n",
                bench::Percentile(bareTimes, 0.5));
    std::printf("ratio service / bare: median %.2f, 25th-75th percentile %.2f-%.2f (%d pairs)\n",
                bench::Percentile(ratios, 0.5), bench::Percentile(ratios, 0.25),
                bench::Percentile(ratios, 0.75), pairs);
    return serviceMedian < 200.0 ? 0 : 1;
}
