/*
 * Asks the shell for the known folder of each UserBase kind: roaming application data, local
 * application data or the user profile. Returns an empty path when the call fails, and frees the
 * returned buffer either way.
 */
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "profiles/UserBaseFolders.h"

namespace vocatra {

std::filesystem::path UserBaseFolder(UserBase base) {
    const KNOWNFOLDERID& id = base == UserBase::Settings ? FOLDERID_RoamingAppData
                              : base == UserBase::Cache  ? FOLDERID_LocalAppData
                                                         : FOLDERID_Profile;
    wchar_t* folder = nullptr;
    std::filesystem::path path;
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK) {
        path = folder;
    }
    CoTaskMemFree(folder);  // allocated even when the call fails
    return path;
}

}  // namespace vocatra
