/*
 * Checks and prepares the folder that holds the channel's sockets, and checks who sits at the
 * other end of a socket, with POSIX calls on the folder and SO_PEERCRED on the socket. Errors
 * become a Status whose text names the folder and gives the system's reason.
 */
#include "platform/linux/ChannelSecurity.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/Text.h"
#include "platform/linux/UniqueFd.h"

namespace vocatra {
namespace {

Error FolderError(const std::filesystem::path& folder, std::string_view why) {
    return Error{u"The folder '" + FromPath(folder) + u"' " + Utf8ToUtf16(why)};
}

}  // namespace

bool FolderIsPrivate(const std::filesystem::path& folder) {
    // lstat rather than stat, so a link to a private folder does not count as one; any group or
    // other bit (mode & 077) makes the folder not private.
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

Status PreparePrivateFolder(const std::filesystem::path& folder) {
    // An existing entry is not an error here; whether it is a usable folder is decided on the
    // descriptor below.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return FolderError(folder, std::string("cannot be made: ") + std::strerror(errno));
    }
    // Checked and closed through one descriptor, so that nothing can be swapped in between.
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // O_NOFOLLOW makes the open fail on a link; lstat only tells that case apart for the message.
    if (!fd) {
        struct stat info {};
        if (::lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            return FolderError(folder, "is a symbolic link; remove it and start again");
        }
        return FolderError(folder, std::string("cannot be used: ") + std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return FolderError(folder, std::string("cannot be used: ") + std::strerror(errno));
    }
    if (info.st_uid != ::getuid()) {
        return FolderError(folder, "belongs to another user (" + std::to_string(info.st_uid) +
                                       "); remove it and start again");
    }
    // Mode 0750, for example, gives 0750 & 077 = 050, so it is set to 0700; a folder that is
    // already closed is left as it is.
    if ((info.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0) {
        return FolderError(folder,
                           std::string("cannot be closed to others: ") + std::strerror(errno));
    }
    return Ok();
}

bool PeerIsTrusted(int socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        return false;
    }
    // Root is accepted along with the user's own uid; a failing query refuses the peer.
    return peer.uid == ::getuid() || peer.uid == 0;
}

}  // namespace vocatra
