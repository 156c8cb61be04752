#include "qt/Restart.h"

#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vocatra {

int RestartWithoutDemo(const QString& program, std::vector<std::string> arguments) {
    if (!arguments.empty()) {
        arguments.erase(std::remove(arguments.begin() + 1, arguments.end(), "--demo"),
                        arguments.end());
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const QByteArray file = QFile::encodeName(program);
    // Everything of the demo's run has ended by now, its descriptors closed and its
    // single-instance lock freed, so the new image starts as a fresh start would.
    ::execv(file.constData(), argv.data());
    std::fprintf(stderr, "Vocatra could not start again for the chip (%s: %s); start it anew.\n",
                 file.constData(), std::strerror(errno));
    return EXIT_FAILURE;
}

}  // namespace vocatra
