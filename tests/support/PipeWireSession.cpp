/*
 * Runs a private sound stack for one test. The constructor points this process's XDG folders, HOME
 * and D-Bus address into a temporary folder and unsets variables that would send clients
 * elsewhere. Start then launches dbus-daemon, pipewire, wireplumber and pipewire-pulse in turn,
 * and Stop ends them in reverse order. Queries and changes run pw-cli, pw-link or pactl as
 * ProgramRun children and parse their text output.
 */
#include "support/PipeWireSession.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace vocatra::test {
namespace {

using namespace std::chrono_literals;

// Polls every 20 ms for `file`, giving up after 10 s or once the server has exited, since
// Wait(0ms) yields a code only after it has ended.
bool WaitForFile(const std::filesystem::path& file, ProgramRun& server) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!std::filesystem::exists(file)) {
        if (server.Wait(0ms) || std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

}  // namespace

PipeWireSession::PipeWireSession() {
    const std::filesystem::path run = folder_ / "run";
    std::filesystem::create_directories(run);
    ::chmod(run.c_str(), 0700);
    for (const char* name : {"home", "config", "state"}) {
        std::filesystem::create_directory(folder_ / name);
    }
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    ::setenv("HOME", (folder_ / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (folder_ / "state").c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (run / "bus").string()).c_str(), 1);
    // If any of these stayed set, it would send clients to another server instead of the one under
    // `run`.
    for (const char* name : {"PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR", "PULSE_SERVER"}) {
        ::unsetenv(name);
    }
    Start();
}

void PipeWireSession::Start() {
    const std::filesystem::path run = folder_ / "run";
    struct Part {
        std::string program;
        std::vector<std::string> arguments;
        std::filesystem::path ready;  // a file that is there once it serves
    };
    // Each part starts only after the one before has made its socket. Wireplumber has an empty
    // `ready` path, so nothing waits on it, and pipewire-pulse follows it at once.
    const Part parts[] = {
        {"/usr/bin/dbus-daemon",
         {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + (run / "bus").string()},
         run / "bus"},
        {"/usr/bin/pipewire", {}, run / "pipewire-0"},
        {"/usr/bin/wireplumber", {}, {}},
        {"/usr/bin/pipewire-pulse", {}, run / "pulse" / "native"},
    };
    for (const Part& part : parts) {
        const std::string name = std::filesystem::path(part.program).filename();
        servers_.push_back(
            std::make_unique<ProgramRun>(folder_.path(), name, part.program, part.arguments));
        // On the first failure the remaining parts are not started, while those already running
        // stay in servers_ until Stop.
        if (!part.ready.empty() && !WaitForFile(part.ready, *servers_.back())) {
            problem_ = name + " did not start: " + servers_.back()->Err();
            return;
        }
    }
}

void PipeWireSession::Stop() {
    // In reverse order, each part ends before the ones started ahead of it. Each gets 5 s, and
    // clear() then destroys the ProgramRun objects, which kill any that still run.
    for (auto server = servers_.rbegin(); server != servers_.rend(); ++server) {
        (*server)->Signal(SIGTERM);
        (*server)->Wait(5s);
    }
    servers_.clear();
}

bool PipeWireSession::Restart() {
    Stop();
    // Sockets left behind would pass for servers that are ready.
    for (const char* socket : {"bus", "pipewire-0", "pulse/native"}) {
        std::filesystem::remove(folder_ / "run" / socket);
    }
    Start();
    return Ready();
}

PipeWireSession::~PipeWireSession() {
    Stop();
}

int PipeWireSession::Tool(const std::string& name, const std::vector<std::string>& arguments) {
    // The counter is shared with Output, so each run gets its own files. For example, the third
    // tool run writes pw-cli-3.out and pw-cli-3.err.
    ProgramRun tool(folder_.path(), name + "-" + std::to_string(++runs_), "/usr/bin/" + name,
                    arguments);
    const auto code = tool.Wait(30s);
    return code ? *code : -1;
}

std::string PipeWireSession::Output(const std::string& name,
                                    const std::vector<std::string>& arguments) {
    ProgramRun tool(folder_.path(), name + "-" + std::to_string(++runs_), "/usr/bin/" + name,
                    arguments);
    tool.Wait(30s);
    return tool.Out();
}

bool PipeWireSession::AddUsbSink(const std::string& name, const std::string& description,
                                 const std::string& vendorId, const std::string& productId) {
    return AddUsbNode("Audio/Sink", name, description, vendorId, productId);
}

bool PipeWireSession::AddUsbSource(const std::string& name, const std::string& description,
                                   const std::string& vendorId, const std::string& productId) {
    return AddUsbNode("Audio/Source", name, description, vendorId, productId);
}

bool PipeWireSession::AddUsbNode(const std::string& mediaClass, const std::string& name,
                                 const std::string& description, const std::string& vendorId,
                                 const std::string& productId) {
    // A null-audio-sink adapter node of the given media class stands in for the device, and
    // object.linger keeps it after pw-cli exits. The name and description are placed between
    // quotes without escaping.
    const std::string properties = "{ factory.name = support.null-audio-sink node.name = \"" +
                                   name + "\" node.description = \"" + description +
                                   "\" media.class = " + mediaClass +
                                   " audio.position = [ FL FR ] object.linger = true"
                                   " device.vendor.id = \"" +
                                   vendorId + "\" device.product.id = \"" + productId + "\" }";
    // A zero exit code alone is not trusted: the node must also appear in the listing.
    return Tool("pw-cli", {"create-node", "adapter", properties}) == 0 && WaitForNode(name);
}

bool PipeWireSession::WaitForNode(const std::string& name) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
        ProgramRun list(folder_.path(), "pw-cli-ls", "/usr/bin/pw-cli", {"ls", "Node"});
        list.Wait(10s);
        if (Contains(list.Out(), "node.name = \"" + name + "\"")) {
            return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// pw-cli lists each node as "id 42, type PipeWire:Interface:Node/3" and its properties below.
std::optional<std::uint32_t> PipeWireSession::NodeId(const std::string& name) {
    std::optional<std::uint32_t> id;
    // The latest "id N" line is kept, and the first line naming the node returns it. For example,
    // "id 42, type …" followed by node.name = "mic" gives 42, because stoul stops at the comma.
    for (const std::string& line : Lines(Output("pw-cli", {"ls", "Node"}))) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start != std::string::npos && line.compare(start, 3, "id ") == 0) {
            id = static_cast<std::uint32_t>(std::stoul(line.substr(start + 3)));
        } else if (Contains(line, "node.name = \"" + name + "\"")) {
            return id;
        }
    }
    return std::nullopt;
}

bool PipeWireSession::RemoveNode(const std::string& name) {
    const auto id = NodeId(name);
    if (!id || Tool("pw-cli", {"destroy", std::to_string(*id)}) != 0) {
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + 10s;
    // A successful destroy call does not mean the node is already gone, so the listing is checked
    // every 100 ms for up to 10 s.
    while (NodeId(name)) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// pw-link lists each port as "node:port", the ports it feeds below it as "  |-> node:port".
bool PipeWireSession::Linked(const std::string& from, const std::string& to) {
    bool fromPort = false;
    // An unindented line names a port and decides whether the indented lines under it belong to
    // `from`. The trailing colon stops "mic" from matching a node called "mic2".
    for (const std::string& line : Lines(Output("pw-link", {"--links"}))) {
        if (!line.starts_with(" ")) {
            fromPort = line.starts_with(from + ":");
        } else if (fromPort && Contains(line, "|-> " + to + ":")) {
            return true;
        }
    }
    return false;
}

}  // namespace vocatra::test
