/*
 * Asks the sound server whether a recording device carries the chip's IDs, blocking the caller
 * until the loop thread answers or the wait runs out.
 */
#include "platform/linux/PulseMicrophone.h"

#include <future>
#include <memory>

namespace vocatra {

bool PulseMicrophone::HasSourceOf(UsbIds chip, std::chrono::milliseconds time) {
    auto found = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = found->get_future();
    Server.Submit(
        this,
        [chip, found](PulseTask& task) {
            task.ListSources([chip, found, &task](std::vector<PulseSource> sources) {
                found->set_value(ChipSource(sources, chip) != nullptr);
                task.Finish();
            });
        },
        [found](MicStatus) { found->set_value(false); }, time);
    // The 100 ms past the request's own time lets a TimedOut failure arrive first.
    const bool answered =
        answer.wait_for(time + std::chrono::milliseconds(100)) == std::future_status::ready;
    Server.Forget(this);
    return answered && answer.get();
}

}  // namespace vocatra
