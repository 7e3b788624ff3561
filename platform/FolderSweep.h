#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FolderSweepReport {
    bool folderOpened = false;
    int folderError = 0;                // errno of opening the folder
    std::vector<std::string> removed;   // names (UTF-8) of the files deleted
    std::vector<std::string> failed;    // names of the wanted files that could not be
};

// Deletes the regular files directly inside `folderUtf8` whose names `wanted` accepts,
// and nothing else: the folder itself is not followed when it is a symbolic link,
// sub-folders are not entered, and a symbolic link, folder or device among the entries
// stays whatever its name. Entries are taken in the folder's own order.
FolderSweepReport DeleteFilesInFolder(const std::string& folderUtf8,
                                      const std::function<bool(std::string_view nameUtf8)>& wanted);

} // namespace platform
