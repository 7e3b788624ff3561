#pragma once

#include "platform/FileSystem.h"

#include <string_view>

namespace platform {

// The lock that the writers of a file hold across reading it, changing it and saving
// it, so that a second writer waits for the first to finish instead of saving over its
// changes from an older copy. It is an exclusive advisory lock on the folder that holds
// the file: saves replace the file itself by a rename, so a lock on the file would stay
// with the old copy, and a lock file would be left beside every file. Writers of
// different files in one folder wait for each other too, which costs only the time of
// a save. Released when destroyed; a crashed holder's lock goes with its process.
class WriterLock {
public:
    WriterLock() = default;
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // Takes the lock for the file at the path (as the game writes it; the file need
    // not exist, its folder must), waiting up to the time for another holder to let it
    // go: SharingViolation when it does not, PathNotFound without the folder.
    FileError Acquire(std::string_view filePath, int waitMilliseconds);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace platform
