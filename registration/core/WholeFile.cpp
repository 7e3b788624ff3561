#include "registration/core/WholeFile.h"

#include "platform/FileSystem.h"

#include <fstream>
#include <sstream>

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

bool ReadWholeTextFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}
