#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Where a device's status and trace lines go (the status dialog's line, the trace
// window, or a test's record).
class Displayer {
public:
    virtual ~Displayer() = default;
    // One text; the device adds the line break.
    virtual void Show(std::string_view text) = 0;
};

// Receives the bytes a device sent ("Sent") or received ("Rcvd") with the seconds since
// the device's timer started.
class Dumper {
public:
    virtual ~Dumper() = default;
    virtual void Dump(std::string_view label, const uint8_t* bytes, size_t n, long seconds) = 0;
};
