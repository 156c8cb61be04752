#pragma once

#include <QString>
#include <string>
#include <vector>

namespace vocatra {

// The demo gives way to the chip: `program` starts again in this process, with the arguments
// it was given (`arguments`, the program's name first) less "--demo". Returns only when that
// fails, with the exit code after saying why on standard error.
int RestartWithoutDemo(const QString& program, std::vector<std::string> arguments);

}  // namespace vocatra
