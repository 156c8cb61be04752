#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Result.h"

namespace vocatra {

// The program's switches. Qt's own switches (-platform, -style, ...) are let through for Qt.
struct CommandLine {
    bool Demo = false;     // --demo: the in-memory chip and driver instead of the real ones
    QString Trace;         // --trace FILE: append every device exchange to FILE
    bool Help = false;     // --help
    bool Version = false;  // --version
    bool Quit = false;     // --quit: ask the running Vocatra to close
    bool Probe = false;    // --probe: exit 0 when a supported chip is plugged in
    QString Screenshot;    // --screenshot FILE: render page N (--page N) to a PNG and end
    std::int32_t Page = 1;
    bool Verbose = false;  // --verbose: show the diagnostic lines on standard error
    QString Platform;      // Qt's -platform NAME, when given
    // Words that are not ours and change nothing; named in diagnostics once they are routed.
    std::vector<std::string> Ignored;
    // "-boot" starts hidden in the notification area; "-start" is accepted and changes
    // nothing. Both are looked for among the arguments, never in the program's own path.
    bool Boot = false;
};

Result<CommandLine> ParseCommandLine(int argc, char** argv);

// The text --help prints.
std::string UsageText();

}  // namespace vocatra
