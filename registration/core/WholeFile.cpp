#include "registration/core/WholeFile.h"

#include "platform/FileSystem.h"

bool WriteWholeFile(const std::string& path, const void* bytes, size_t size)
{
    std::string temp = path + ".tmp";
    platform::DeleteFile(temp);
    platform::NativeFile file;
    if (file.Create(temp, platform::FileAccess::Write) != platform::FileError::None)
        return false;
    size_t done = 0;
    bool written = file.Write(bytes, size, &done) == platform::FileError::None && done == size;
    written = file.Close() == platform::FileError::None && written;
    if (!written || platform::ReplaceFile(temp, path) != platform::FileError::None) {
        platform::DeleteFile(temp);
        return false;
    }
    return true;
}
