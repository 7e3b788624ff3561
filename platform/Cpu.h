#pragma once

#include <cstdint>
#include <string>

// The processor as the engine's detection sees it: the cpuid instruction, the
// time-stamp counter, a performance counter and a short timing loop. Tests install a
// FakeCpu whose answers and counters they choose.
namespace platform {

struct CpuidRegisters {
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
};

class Cpu {
public:
    virtual ~Cpu() = default;
    virtual bool HasCpuid() = 0;
    virtual CpuidRegisters Cpuid(uint32_t leaf) = 0;
    // For a processor without cpuid: the family that the flags-register tests give
    // (0 for an 8086, 2, 3, or 4 for anything later) and whether the division test of
    // a Cyrix processor shows.
    virtual int32_t FamilyWithoutCpuid() = 0;
    virtual bool CyrixDivisionTest() = 0;
    virtual uint64_t ReadTimeStampCounter() = 0;
    // False when there is no performance counter.
    virtual bool PerformanceFrequency(uint64_t* countsPerSecond) = 0;
    virtual uint64_t PerformanceCounter() = 0;
    // Runs 4000 bit-scan instructions.
    virtual void RunBitScanLoop() = 0;
    // The seconds register of the battery clock; false when a program cannot read it
    // (as on Linux, which keeps its ports from programs).
    virtual bool ReadRealTimeClockSeconds(int* seconds) = 0;
    // Raises the calling thread's priority for a measurement, and puts it back.
    virtual void RaisePriority() {}
    virtual void RestorePriority() {}
};

// cpuid and the time-stamp counter on x86-64; elsewhere the answers of a processor
// without cpuid. Its performance counter runs at 1 MHz on the monotonic clock.
class SystemCpu final : public Cpu {
public:
    bool HasCpuid() override;
    CpuidRegisters Cpuid(uint32_t leaf) override;
    int32_t FamilyWithoutCpuid() override { return 4; }
    bool CyrixDivisionTest() override { return false; }
    uint64_t ReadTimeStampCounter() override;
    bool PerformanceFrequency(uint64_t* countsPerSecond) override;
    uint64_t PerformanceCounter() override;
    void RunBitScanLoop() override;
    bool ReadRealTimeClockSeconds(int*) override { return false; }
};

// Answers what a test sets. Each reading of the performance counter moves it on by
// countStep, and the time-stamp counter always reads counter x cyclesPerCount.
class FakeCpu final : public Cpu {
public:
    bool hasCpuid = true;
    std::string vendor = "GenuineIntel";  // 12 characters
    uint32_t leaf1Eax = 0x0633;           // family 6
    uint32_t leaf1Edx = 0x00800010;       // MMX and a time-stamp counter
    int32_t familyWithoutCpuid = 4;
    bool cyrix = false;
    bool hasPerformanceCounter = true;
    uint64_t frequency = 1000000;
    uint64_t counter = 0;
    uint64_t countStep = 7;
    uint64_t cyclesPerCount = 300;
    uint64_t loopCounts = 3;  // what one timing loop moves the counter on by

    bool HasCpuid() override { return hasCpuid; }
    CpuidRegisters Cpuid(uint32_t leaf) override;
    int32_t FamilyWithoutCpuid() override { return familyWithoutCpuid; }
    bool CyrixDivisionTest() override { return cyrix; }
    uint64_t ReadTimeStampCounter() override { return counter * cyclesPerCount; }
    bool PerformanceFrequency(uint64_t* countsPerSecond) override;
    uint64_t PerformanceCounter() override { return counter += countStep; }
    void RunBitScanLoop() override { counter += loopCounts; }
    bool ReadRealTimeClockSeconds(int*) override { return false; }
};

// The process-wide processor: the system's unless a test installed another.
Cpu& CurrentCpu();
// Installs a processor (not owned); nullptr restores the system's.
void SetCurrentCpu(Cpu* cpu);

} // namespace platform
