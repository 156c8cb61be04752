#include "ui/PictureCache.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <system_error>
#include <thread>

namespace vocatra {

std::optional<PictureCache::Stamp> PictureCache::StampOf(const std::filesystem::path& file) {
    std::error_code sizeError;
    std::error_code timeError;
    const Stamp stamp{std::filesystem::file_size(file, sizeError),
                      std::filesystem::last_write_time(file, timeError)};
    if (sizeError || timeError) {
        return std::nullopt;
    }
    return stamp;
}

const PictureCache::Cached* PictureCache::Find(const std::filesystem::path& file,
                                               const Stamp& stamp) const {
    const auto it = pictures_.find(file);
    return it != pictures_.end() && it->second.FileStamp == stamp ? &it->second : nullptr;
}

Result<PicturePtr> PictureCache::Load(const std::filesystem::path& file) {
    const std::optional<Stamp> stamp = StampOf(file);
    if (stamp) {
        if (const Cached* cached = Find(file, *stamp)) {
            return cached->Picture;
        }
    }
    Result<PicturePtr> picture = loader_.Load(file);
    if (picture && stamp) {
        pictures_[file] = Cached{*stamp, *picture};
    }
    return picture;
}

void PictureCache::Prefetch(const std::vector<std::filesystem::path>& files) {
    struct Job {
        std::filesystem::path File;
        Stamp FileStamp;
        std::optional<Result<PicturePtr>> Picture;
    };
    std::vector<Job> jobs;
    for (const std::filesystem::path& file : files) {
        const std::optional<Stamp> stamp = StampOf(file);
        const bool queued = std::any_of(jobs.begin(), jobs.end(),
                                        [&file](const Job& job) { return job.File == file; });
        if (stamp && !queued && Find(file, *stamp) == nullptr) {
            jobs.push_back({file, *stamp, std::nullopt});
        }
    }
    const std::size_t workers =
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), jobs.size());
    // The largest files first, each worker taking the next one when it is free.
    std::sort(jobs.begin(), jobs.end(),
              [](const Job& a, const Job& b) { return a.FileStamp.Size > b.FileStamp.Size; });
    std::atomic<std::size_t> next{0};
    std::vector<std::future<void>> running;
    for (std::size_t worker = 0; worker < workers; ++worker) {
        running.push_back(std::async(std::launch::async, [this, &jobs, &next] {
            for (std::size_t i = next++; i < jobs.size(); i = next++) {
                jobs[i].Picture = loader_.Load(jobs[i].File);
            }
        }));
    }
    for (std::future<void>& done : running) {
        done.get();
    }
    for (Job& job : jobs) {
        if (job.Picture && *job.Picture) {
            pictures_[job.File] = Cached{job.FileStamp, **job.Picture};
        }
    }
}

}  // namespace vocatra
