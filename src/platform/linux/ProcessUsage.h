// What this process has used so far: CPU time of all its threads and its peak resident memory.
// The start-up benchmark reads it from the first-frame line of both programs it compares.
#pragma once

#include <sys/resource.h>

#include <string>

namespace vocatra {

inline std::string ProcessUsageText() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto us = [](const timeval& time) {
        return static_cast<long long>(time.tv_sec) * 1000000LL + time.tv_usec;
    };
    const long long userUs = us(usage.ru_utime);
    return "cpu_us=" + std::to_string(userUs + us(usage.ru_stime)) +
           " user_us=" + std::to_string(userUs) + " maxrss_kib=" + std::to_string(usage.ru_maxrss);
}

}  // namespace vocatra
