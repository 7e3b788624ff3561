#pragma once

#include <string>

namespace platform {

// A process-wide single-instance lock: an exclusive flock on "<name>.lock" in
// $XDG_RUNTIME_DIR, or, when that is not set, in the user's own cache folder
// ($XDG_CACHE_HOME, else ~/.cache, made when missing), never in a folder that other
// users share, where another user's lock would shut this user out. The lock goes away
// with the process, so a crashed copy never blocks the next start.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this object now holds the lock; false when another holder has it, or
    // when the lock file cannot be made, which Problem then says.
    bool Acquire(const std::string& name);
    const std::string& Problem() const { return m_problem; }
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

    // Whether some holder has the lock right now, without taking it.
    static bool IsTaken(const std::string& name);
    static std::string LockPath(const std::string& name);

private:
    int m_fd = -1;
    std::string m_problem;
};

} // namespace platform
