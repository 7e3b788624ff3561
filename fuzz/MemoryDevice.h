#pragma once

// A modem line over the fuzz input: reads hand out the input's bytes, a few at a time,
// and when they run out the line is aborted, as a caller's cancel would, so no wait for
// more ever sleeps. Writes are dropped.
#include "registration/modem/CommDevice.h"

#include <cstddef>
#include <cstdint>

class MemoryDevice : public CommDevice {
public:
    MemoryDevice(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    int Open() override { return 0; }
    int Close() override { return 0; }
    int SendPtr(const void*, long, bool) override { return 0; }
    int Read(void* buffer, long n, long& count) override
    {
        count = 0;
        while (count < n && count < 7 && m_at < m_size)
            static_cast<uint8_t*>(buffer)[count++] = m_data[m_at++];
        if (count == 0)
            SetAbort(true);
        return 0;
    }
    long BytesWaiting() override { return static_cast<long>(m_size - m_at); }
    int Reset() override { return 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};
