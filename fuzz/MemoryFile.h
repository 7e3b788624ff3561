#pragma once

// A file that lives only in memory (memfd), reached through its /proc path, for fuzz
// targets whose readers open files by name: nothing is left on disk, whatever way the
// fuzzer ends.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

class MemoryFile {
public:
    MemoryFile() : m_fd(::memfd_create("zm-fuzz", MFD_CLOEXEC))
    {
        if (m_fd < 0)
            std::abort();
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    ~MemoryFile() { ::close(m_fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Makes the bytes the whole file; answers its path.
    const std::string& Hold(const uint8_t* data, size_t size)
    {
        if (::ftruncate(m_fd, 0) != 0 || (size && ::pwrite(m_fd, data, size, 0) != static_cast<ssize_t>(size)))
            std::abort();
        return m_path;
    }

private:
    int m_fd;
    std::string m_path;
};
