#pragma once

#include <string>

namespace platform {

// A process-wide single-instance lock: an exclusive flock on "<name>.lock" in
// $XDG_RUNTIME_DIR (the temporary folder when that is not set). The lock goes away
// with the process, so a crashed copy never blocks the next start.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this object now holds the lock; false when another holder has it
    // (or the lock file cannot be made).
    bool Acquire(const std::string& name);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

    // Whether some holder has the lock right now, without taking it.
    static bool IsTaken(const std::string& name);
    static std::string LockPath(const std::string& name);

private:
    int m_fd = -1;
};

} // namespace platform
