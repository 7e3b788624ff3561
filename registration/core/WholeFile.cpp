/*
 * Writes a file through a temporary neighbour that then replaces the target, and reads a plain
 * file whole up to a size limit. The write runs in the order create, write, close, replace, so the
 * target is not touched before the last step.
 */
#include "registration/core/WholeFile.h"

#include "platform/FileReplace.h"
#include "platform/FileSystem.h"

#include <random>

bool WriteWholeFile(const std::string& path, const void* bytes, size_t size, bool personal)
{
    // Two writers of one file each have their own temporary file.
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    constexpr int kTries = 16;
    std::string temp;
    platform::NativeFile file;
    platform::FileError made = platform::FileError::AlreadyExists;
    // Only a name clash is retried, up to 16 times; another error ends the loop at once.
    for (int attempt = 0; attempt < kTries && made == platform::FileError::AlreadyExists; ++attempt) {
        temp = path + ".tmp";
        for (int i = 0; i < 6; ++i)
            temp += kLetters[random() % (sizeof kLetters - 1)];
        made = file.Create(temp, platform::FileAccess::Write, personal);
    }
    if (made != platform::FileError::None)
        return false;
    size_t done = 0;
    bool written = file.Write(bytes, size, &done) == platform::FileError::None && done == size;
    // Close stands first in the expression so that it runs even after a failed write.
    written = file.Close() == platform::FileError::None && written;
    if (!written || platform::ReplaceFile(temp, path) != platform::FileError::None) {
        platform::DeleteFile(temp);
        return false;
    }
    return true;
}

bool ReadWholeTextFile(const std::string& path, std::string& text)
{
    std::string problem;
    return platform::ReadPlainFile(path, text, problem, kMaxWholeFile);
}
