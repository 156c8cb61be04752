#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/ProgramRun.h"

namespace vocatra::test {

// Points this process, and the sound tools it starts, at the PulseAudio server of `folder`'s
// runtime folder alone (not a system-wide one, not the session's), and lets no client start
// one on demand.
void UseSoundServerIn(const std::filesystem::path& folder);

// A PulseAudio daemon of a test's own in `folder` (see UseSoundServerIn), without sound
// cards: one null sink "null" and the modules `loads` names ("module-x arg=value ...").
// Stopped when the object goes.
class PulseDaemon {
  public:
    PulseDaemon(const std::filesystem::path& folder, std::vector<std::string> loads = {});
    ~PulseDaemon();
    PulseDaemon(const PulseDaemon&) = delete;
    PulseDaemon& operator=(const PulseDaemon&) = delete;

    // False, with the daemon's words in Problem(), when it did not come up within 10 s.
    bool Ready() const { return problem_.empty(); }
    const std::string& Problem() const { return problem_; }

    // Starts it again after Signal ended it, with the same modules.
    bool Restart();
    void Signal(int number);
    // Ends it with SIGTERM and waits for it.
    void Stop();
    std::string Err() const { return run_ ? run_->Err() : ""; }

    // Runs pactl with these arguments; its standard output (empty after 10 s).
    std::string Pactl(const std::vector<std::string>& arguments) const;

  private:
    void Start();

    std::filesystem::path folder_;
    std::vector<std::string> loads_;
    std::unique_ptr<ProgramRun> run_;
    std::string problem_;
    mutable int runs_ = 0;
};

// Waits up to 10 s for `done`, checking every 20 ms.
bool WaitUntil(const std::function<bool()>& done);

}  // namespace vocatra::test
