#include "ServiceLog.h"

#include <unistd.h>

#include <string>

namespace vocatra::extension {

void ServiceLog::Say(std::string_view line) const {
    // One write a line, so that lines of a crowded moment do not mix.
    std::string text = "vocatra-extension: ";
    text.append(line);
    text.push_back('\n');
    (void)!::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace vocatra::extension
