#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace vocatra::test {

// A sound server of its own for a test: a private D-Bus session bus, PipeWire, WirePlumber and
// pipewire-pulse, all in a fresh runtime folder that becomes this process's XDG_RUNTIME_DIR (so
// that PipeWire clients of this process and of the programs it starts reach this server).
// Everything is stopped and removed when the object goes.
class PipeWireSession {
  public:
    PipeWireSession();
    ~PipeWireSession();

    // False, with the reason in Problem(), when a part did not come up within its time.
    bool Ready() const { return problem_.empty(); }
    const std::string& Problem() const { return problem_; }
    const std::filesystem::path& Folder() const { return folder_.path(); }

    // Stops the servers and starts them again, as an update of the sound server does.
    bool Restart();

    // A null sink standing for a USB device's playback, carrying its vendor and product ID.
    bool AddUsbSink(const std::string& name, const std::string& description,
                    const std::string& vendorId, const std::string& productId);
    // A null source standing for a USB device's microphone, carrying its vendor and product ID.
    bool AddUsbSource(const std::string& name, const std::string& description,
                      const std::string& vendorId, const std::string& productId);
    // True once a node of that name exists (within 10 s).
    bool WaitForNode(const std::string& name);
    // The node of that name; none while there is none.
    std::optional<std::uint32_t> NodeId(const std::string& name);
    // Destroys the node of that name, as unplugging its device does; true once it is gone
    // (within 10 s).
    bool RemoveNode(const std::string& name);
    // True while a port of the node `from` is linked to a port of the node `to`.
    bool Linked(const std::string& from, const std::string& to);
    // Runs a PipeWire tool of the session to its end; its exit code (-1: still running after
    // 30 s, then killed).
    int Tool(const std::string& name, const std::vector<std::string>& arguments);
    // Runs pactl against the session's pulse server; its standard output.
    std::string Pactl(const std::vector<std::string>& arguments) {
        return Output("pactl", arguments);
    }

  private:
    // Runs a tool of the session to its end; its standard output.
    std::string Output(const std::string& name, const std::vector<std::string>& arguments);
    void Start();
    bool AddUsbNode(const std::string& mediaClass, const std::string& name,
                    const std::string& description, const std::string& vendorId,
                    const std::string& productId);
    void Stop();

    TempFolder folder_;
    std::vector<std::unique_ptr<ProgramRun>> servers_;
    std::string problem_;
    int runs_ = 0;
};

}  // namespace vocatra::test
