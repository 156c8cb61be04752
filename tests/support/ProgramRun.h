#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vocatra::test {

std::vector<std::string> Lines(const std::string& text);
bool Contains(const std::string& text, std::string_view part);
std::size_t Occurrences(const std::string& text, std::string_view part);

// Makes "run" (mode 0700), "home" and "config" in `folder` this process's XDG_RUNTIME_DIR, HOME
// and XDG_CONFIG_HOME, which the programs it starts inherit.
void UseFreshUserFolders(const std::filesystem::path& folder);

// One run of a program of the build, in this process's environment, with its standard output
// and error in files "<name>.out" and "<name>.err" of `folder`; killed if it still runs when
// the object goes.
class ProgramRun {
  public:
    ProgramRun(const std::filesystem::path& folder, const std::string& name,
               const std::string& program, const std::vector<std::string>& arguments);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // The exit code, none while it runs past the time.
    std::optional<int> Wait(std::chrono::milliseconds time);
    // True once its standard error holds `text` (`times` times); false when it ends or 30 s
    // pass first.
    bool WaitForError(std::string_view text, std::size_t times = 1);
    // True once the window has painted its first frame.
    bool WaitUntilShown() { return WaitForError("FirstPaint"); }

    void Signal(int number) const;
    std::string Out() const;
    std::string Err() const;

  private:
    std::filesystem::path out_;
    std::filesystem::path err_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace vocatra::test
