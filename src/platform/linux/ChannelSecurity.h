#pragma once

#include <filesystem>

#include "common/Result.h"

namespace vocatra {

// Who may reach the driver channel: its sockets live in a folder that only the user can
// enter, and each end accepts a peer only when it runs as the same user or as root.

// True when the folder is a real folder (no link), belongs to this user and is closed to
// everyone else.
bool FolderIsPrivate(const std::filesystem::path& folder);

// Makes the folder (mode 0700) when it is missing and closes it to others when it is the
// user's; an error names the folder and why it cannot be used (a link, a file, someone else's).
Status PreparePrivateFolder(const std::filesystem::path& folder);

// True when the peer of the connected Unix socket runs as this user or as root.
bool PeerIsTrusted(int socket);

}  // namespace vocatra
