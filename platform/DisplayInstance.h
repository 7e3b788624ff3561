#pragma once

#include "platform/InstanceLock.h"

#include <string>

namespace platform {

// The mark of a running display: the instance lock of its name, held for the
// display's life, with a datagram socket beside the lock file through which a second
// copy asks the first to bring its window to the front.
class DisplayInstance {
public:
    DisplayInstance() = default;
    ~DisplayInstance();
    DisplayInstance(const DisplayInstance&) = delete;
    DisplayInstance& operator=(const DisplayInstance&) = delete;

    // True when this copy now holds the mark; false when another copy does.
    bool Acquire(const std::string& name);
    // Asks the holder of the mark to raise its window, without waiting; false when
    // nobody listens.
    static bool RequestRaise(const std::string& name);
    // True when at least one raise request came since the last call.
    bool TakeRaiseRequest();

private:
    static std::string SocketPath(const std::string& name);

    InstanceLock m_lock;
    int m_socket = -1;
    std::string m_socketPath;
};

} // namespace platform
