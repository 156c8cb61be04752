#pragma once

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/linux/UniqueFd.h"
#include "platform/sim/VirtualExtension.h"

namespace vocatra::test {

// A driver extension on a real Unix socket, answering through a VirtualExtension on its own
// thread, or misbehaving as told.
class ExtensionServer {
  public:
    enum class Behaviour {
        Answer,        // a proper reply
        Garbage,       // a reply whose length exceeds what was asked for
        CutShort,      // half a header, then the connection closes
        NeverAnswers,  // reads the request and keeps silent
        NeverAccepts,  // the listening socket is full and nobody accepts
    };

    ExtensionServer(const std::filesystem::path& socket, sim::VirtualExtension& extension,
                    Behaviour behaviour);
    ~ExtensionServer();
    ExtensionServer(const ExtensionServer&) = delete;
    ExtensionServer& operator=(const ExtensionServer&) = delete;

  private:
    void Serve();
    void Handle(int client);

    sim::VirtualExtension& extension_;
    Behaviour behaviour_;
    UniqueFd listener_;
    UniqueFd stopRead_;
    UniqueFd stopWrite_;
    UniqueFd backlogFiller_;
    std::thread thread_;
};

}  // namespace vocatra::test
