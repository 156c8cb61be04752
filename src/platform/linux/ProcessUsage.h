// What this process has used so far: CPU time of all its threads, its peak resident memory and
// the font files and font configuration caches it has mapped (none until a font is loaded).
// The start-up benchmark reads it from the first-frame line of both programs it compares.
#pragma once

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace vocatra {

inline int MappedFontFiles() {
    std::ifstream maps("/proc/self/maps");
    int files = 0;
    for (std::string line; std::getline(maps, line);) {
        for (const char* mark : {"/fontconfig/", ".ttf", ".otf", ".ttc", ".pfb", ".pcf"}) {
            if (line.find(mark) != std::string::npos) {
                ++files;
                break;
            }
        }
    }
    return files;
}

inline std::string ProcessUsageText() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto us = [](const timeval& time) {
        return static_cast<long long>(time.tv_sec) * 1000000LL + time.tv_usec;
    };
    const long long userUs = us(usage.ru_utime);
    return "cpu_us=" + std::to_string(userUs + us(usage.ru_stime)) +
           " user_us=" + std::to_string(userUs) + " maxrss_kib=" + std::to_string(usage.ru_maxrss) +
           " fonts_mapped=" + std::to_string(MappedFontFiles());
}

}  // namespace vocatra
