/*
 * Turns listening on and off by loading and unloading loopback modules on the sound server's loop
 * thread. Each change is one submitted task that lists modules, unloads the matching marked
 * loopbacks one after another, and then loads new ones one after another. Modules are recognized
 * by the marker inside their argument and by the source="name" text the switch writes at the start
 * of that argument. listened_ records whether this run ever asked to listen, which decides whether
 * the destructor waits for an unload.
 */
#include "platform/linux/PulseListenSwitch.h"

#include <future>

namespace vocatra {
namespace {

constexpr char kLoopback[] = "module-loopback";

// A loopback counts as this program's only when its argument carries the marker, so loopbacks from
// other programs are left alone.
bool Marked(const PulseTask::Module& module) {
    return module.Name == kLoopback &&
           module.Argument.find(PulseListenSwitch::kMarker) != std::string::npos;
}

// The argument that names `source`, in the form this switch writes it.
std::string SourceArgument(const std::string& source) {
    // The closing quote stops a source from matching a longer name: source="a" does not match
    // source="ab".
    return "source=\"" + source + "\"";
}

std::vector<std::uint32_t> MarkedLoopbacks(const std::vector<PulseTask::Module>& modules,
                                           const std::vector<std::string>& sources) {
    std::vector<std::uint32_t> found;
    for (const PulseTask::Module& module : modules) {
        // An empty source list matches every marked loopback. A non-empty list needs an argument
        // that begins with one of the sources, as Load writes it.
        bool ofSources = sources.empty();
        for (const std::string& source : sources) {
            ofSources = ofSources || module.Argument.find(SourceArgument(source)) == 0;
        }
        if (Marked(module) && ofSources) {
            found.push_back(module.Index);
        }
    }
    return found;
}

}  // namespace

PulseListenSwitch::PulseListenSwitch(PulseSoundServer& server) : server_(server) {}

void PulseListenSwitch::RemoveLeftovers() {
    UnloadMarked([] {}, PulseSoundServer::kRequestTime);
}

PulseListenSwitch::~PulseListenSwitch() {
    // The run's loopbacks go with it; an absent or hung server is not waited for long. A run
    // that never listened has none, and its exit does not wait for the server at all.
    if (listened_) {
        // The promise is shared with the callback, so a late callback after the 600 ms wait has
        // given up still sets a promise that exists.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> finished = done->get_future();
        UnloadMarked([done] { done->set_value(); }, std::chrono::milliseconds(500));
        (void)finished.wait_for(std::chrono::milliseconds(600));
    }
    server_.Forget(this);
}

// `then` runs on success and on failure alike, so a caller waiting on it is released whether or
// not the server answered.
void PulseListenSwitch::UnloadMarked(std::function<void()> then, std::chrono::milliseconds time) {
    server_.Submit(
        this,
        [this, then](PulseTask& task) {
            task.ListModules([this, &task, then](std::vector<PulseTask::Module> modules) {
                Unload(task, MarkedLoopbacks(modules, {}), [&task, then] {
                    // `then` runs before Finish, while the task is still current.
                    then();
                    task.Finish();
                });
            });
        },
        [then](MicStatus) { then(); }, time);
}

void PulseListenSwitch::SetListening(UsbIds chip, bool on) {
    // Once true, this stays true, so a run that switched listening on and then off still clears up
    // on exit.
    listened_ = listened_ || on;
    server_.Submit(
        this,
        [this, chip, on](PulseTask& task) {
            task.ListSources([this, &task, chip, on](std::vector<PulseSource> sources) {
                std::vector<std::string> names;
                for (const PulseSource* source : ChipSources(sources, chip)) {
                    names.push_back(source->Name);
                }
                // A chip with no source on the server changes nothing.
                if (names.empty()) {
                    return task.Finish();
                }
                task.ListModules([this, &task, names, on](std::vector<PulseTask::Module> modules) {
                    // Switching on again first takes away what listened before.
                    Unload(task, MarkedLoopbacks(modules, names), [this, &task, names, on] {
                        // Switching off passes no sources, so only the unload happens.
                        Load(task, on ? names : std::vector<std::string>{},
                             [&task] { task.Finish(); });
                    });
                });
            });
        },
        [](MicStatus) {});
}

void PulseListenSwitch::Unload(PulseTask& task, std::vector<std::uint32_t> modules,
                               std::function<void()> then) {
    // Modules are unloaded from the back of the list, each after the previous one's reply,
    // whatever that reply said.
    if (modules.empty()) {
        return then();
    }
    const std::uint32_t module = modules.back();
    modules.pop_back();
    task.Await(
        Pulse().pa_context_unload_module(task.Context(), module, &PulseTask::OnSuccess, &task),
        [this, &task, rest = std::move(modules), then](bool) { Unload(task, rest, then); });
}

void PulseListenSwitch::Load(PulseTask& task, std::vector<std::string> sources,
                             std::function<void()> then) {
    // Sources are loaded one after another from the back of the list, and the new module's index
    // is not kept, since Unload finds it again by its marker.
    if (sources.empty()) {
        return then();
    }
    const std::string source = sources.back();
    sources.pop_back();
    const std::string argument =
        SourceArgument(source) + " source_dont_move=true sink_input_properties='" + kMarker +
        "=1 media.name=\"Vocatra: listening to the microphone\" application.name=Vocatra'";
    task.AwaitIndex(
        Pulse().pa_context_load_module(task.Context(), kLoopback, argument.c_str(),
                                       &PulseTask::OnIndex, &task),
        [this, &task, rest = std::move(sources), then](std::uint32_t) { Load(task, rest, then); });
}

}  // namespace vocatra
