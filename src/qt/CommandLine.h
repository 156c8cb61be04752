#pragma once

#include <QString>
#include <cstdint>

#include "common/Result.h"

namespace vocatra {

// The switches of the program: "--screenshot FILE" renders the window of page N ("--page N",
// 1 by default) to a PNG file without showing it and ends.
struct CommandLine {
    QString Screenshot;
    std::int32_t Page = 1;
};

Result<CommandLine> ParseCommandLine(int argc, char** argv);

}  // namespace vocatra
