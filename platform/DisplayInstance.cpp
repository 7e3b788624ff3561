/*
 * Pairs a lock with a Unix datagram socket, so that a second copy can signal the first. Acquire
 * takes the lock before it binds the socket; RequestRaise sends to the path derived from the same
 * name, and the holder polls TakeRaiseRequest to learn of it.
 */
#include "platform/DisplayInstance.h"

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char kRaise[] = "raise";

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The terminating zero must fit too, so a path exactly as long as sun_path is refused.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

std::string DisplayInstance::SocketPath(const std::string& name)
{
    std::string path = InstanceLock::LockPath(name);
    return path.substr(0, path.size() - 5) + ".raise";
}

DisplayInstance::~DisplayInstance()
{
    if (m_socket >= 0) {
        // Members are destroyed after this body, so the socket file goes before m_lock does.
        close(m_socket);
        unlink(m_socketPath.c_str());
    }
}

bool DisplayInstance::Acquire(const std::string& name)
{
    if (!m_lock.Acquire(name))
        return false;
    // Only the holder of the lock binds, so a socket file left by a copy that
    // crashed is stale and goes.
    std::string path = SocketPath(name);
    sockaddr_un address;
    if (!FillAddress(path, address))
        return true;
    // The lock alone decides the result: without a socket m_socket stays -1 and TakeRaiseRequest
    // reports false.
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return true;
    }
    m_socket = fd;
    m_socketPath = path;
    return true;
}

bool DisplayInstance::RequestRaise(const std::string& name)
{
    sockaddr_un address;
    if (!FillAddress(SocketPath(name), address))
        return false;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Sends five bytes, without the terminating zero.
    ssize_t sent = sendto(fd, kRaise, sizeof kRaise - 1, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&address),
                          sizeof address);
    close(fd);
    return sent == static_cast<ssize_t>(sizeof kRaise - 1);
}

bool DisplayInstance::TakeRaiseRequest()
{
    if (m_socket < 0)
        return false;
    bool raised = false;
    char buffer[16];
    // Empties the queue, so three waiting requests give one true; recv returns -1 once none is
    // left.
    while (recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT) >= 0)
        raised = true;
    return raised;
}

} // namespace platform
