/*
 * Stands in for a modem and its two output sinks, so that exchanges run without hardware. Input
 * queued by a test is taken from the front by Read, and SendPtr stores each write both in the
 * joined stream and as a separate entry before it calls onWrite. The recorders keep shown lines
 * and dumped bytes for later checks.
 */
#pragma once

#include "registration/modem/CommDevice.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// A device over memory: reads take the queued input (at most readChunk bytes a read),
// writes are recorded. onWrite may answer a write by queueing input.
class ScriptedDevice : public CommDevice {
public:
    int Open() override { return 0; }
    int Close() override { return 0; }
    int SendPtr(const void* bytes, long n, bool dump) override
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        std::vector<uint8_t> written(p, p + n);
        sent.insert(sent.end(), written.begin(), written.end());
        writes.push_back(written);
        if (dump)
            DumpBytes("Sent", bytes, n);
        // Called last, so that a handler which counts frames in sent already sees the current one,
        // and input it queues is there for the next Read.
        if (onWrite)
            onWrite(written);
        return 0;
    }
    int Read(void* buffer, long n, long& count) override
    {
        count = 0;
        ++reads;
        // An empty queue gives count 0 with result 0, as a silent line does, and the call does not
        // wait. With failRead set, bytes may still be delivered along with the -1.
        while (count < n && count < readChunk && !input.empty()) {
            static_cast<uint8_t*>(buffer)[count++] = input.front();
            input.pop_front();
        }
        return failRead ? -1 : 0;
    }
    long BytesWaiting() override { return static_cast<long>(input.size()); }
    // Only the abort state is cleared; queued input and the records stay.
    int Reset() override { SetAbort(false); return 0; }

    void Queue(const void* bytes, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        input.insert(input.end(), p, p + n);
    }
    void Queue(const std::string& text) { Queue(text.data(), text.size()); }
    void Queue(const std::vector<uint8_t>& bytes) { Queue(bytes.data(), bytes.size()); }

    std::deque<uint8_t> input;
    std::vector<uint8_t> sent;
    std::vector<std::vector<uint8_t>> writes;
    std::function<void(const std::vector<uint8_t>&)> onWrite;
    long readChunk = 1 << 20;
    long reads = 0;
    bool failRead = false;
};

struct RecordingDisplayer : Displayer {
    void Show(const void* bytes, size_t n, bool) override { lines.emplace_back(static_cast<const char*>(bytes), n); }
    void Clear() override {}
    void Write(const void*, size_t) override {}
    bool Contains(std::string_view part) const
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> lines;
};

struct RecordingDumper : Dumper {
    void Dump(std::string_view label, const uint8_t* bytes, size_t n, long) override
    {
        text.append(label);
        text += ':';
        text.append(reinterpret_cast<const char*>(bytes), n);
        text += '\n';
    }
    std::string text;
};
