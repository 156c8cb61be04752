/*
 * Takes the one-service-per-user lock: the private folder is prepared first, then a lock file in
 * it is opened and locked exclusively. The open descriptor moves into the returned ServiceLock, so
 * the lock lasts as long as that object or the process holding it.
 */
#include "ServiceLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

#include "common/Text.h"
#include "platform/linux/ChannelSecurity.h"

namespace vocatra::extension {

Result<ServiceLock> ServiceLock::Acquire(const std::filesystem::path& folder) {
    if (const Status prepared = PreparePrivateFolder(folder); !prepared) {
        return prepared.error();
    }
    const std::filesystem::path path = folder / "vocatra-extension.lock";
    UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file) {
        return Error{u"Cannot open the lock file '" + FromPath(path) + u"': " +
                     Utf8ToUtf16(std::strerror(errno))};
    }
    // With LOCK_NB a second service fails at once with EWOULDBLOCK, reported as already running,
    // instead of waiting for the first to end.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return Error{u"vocatra-extension is already running for this user."};
        }
        return Error{u"Cannot lock '" + FromPath(path) + u"': " +
                     Utf8ToUtf16(std::strerror(errno))};
    }
    return ServiceLock(std::move(file));
}

}  // namespace vocatra::extension
