#pragma once

#include <cstdint>

// Detection of the processor's maker, family and clock, from which the preferences
// choose their default detail level.

struct ProcessorSpeed {
    uint32_t cycles = 0;        // raw cycle count of the measurement
    uint32_t microseconds = 0;  // its duration
    uint32_t mhz = 0;           // truncated
    uint32_t mhzRounded = 0;
};

// Vendor flags: one vendor value, plus the family and MMX bits.
inline constexpr uint32_t kVendorNoCpuid = 0x11;
inline constexpr uint32_t kVendorFamily5 = 0x02;
inline constexpr uint32_t kVendorFamily6 = 0x04;
inline constexpr uint32_t kVendorOther = 0x10;
inline constexpr uint32_t kVendorIntel = 0x20;
inline constexpr uint32_t kVendorAmd = 0x40;
inline constexpr uint32_t kVendorCyrix = 0x80;
inline constexpr uint32_t kVendorMmx = 0x100;

bool HasCpuid();
// The family field of cpuid leaf 1; without cpuid what the flags tests tell (0, 2, 3
// or 4). Also records the family and whether the maker is other than Intel.
int32_t GetProcessorFamily();
// The feature word of cpuid leaf 1 (EDX), 0 without cpuid.
uint32_t GetProcessorFeatures();
// The vendor flags. A buffer of more than 12 bytes receives the 12-character vendor
// text and a terminator; without cpuid an empty text.
uint32_t GetProcessorVendor(char* buffer, uint32_t bufferSize);
// Measures the clock: by the time-stamp counter against the performance counter, or
// with an override of 1 to 150 by timing a loop of override x 4000 cycles. All zero
// when the clock cannot be measured.
void GetProcessorSpeed(ProcessorSpeed* out, int32_t overrideMhz);

ProcessorSpeed MeasureClockByCounter();
ProcessorSpeed MeasureClockByLoop(uint32_t cycles);
// Needs the battery clock's ports, which Linux keeps from programs: then all zero.
ProcessorSpeed MeasureClockByTicks();

// What the last GetProcessorFamily recorded.
int32_t LastProcessorFamily();
bool IsOtherMakerProcessor();
