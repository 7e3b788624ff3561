/*
 * Answers questions about the processor either from the real machine or from values a test has
 * set, with one installed pointer choosing between them. On x86 builds the system version executes
 * the instructions themselves; elsewhere it reports no cpuid, zero registers and a zero time
 * stamp.
 */
#include "platform/Cpu.h"

#include <cstring>
#include <ctime>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define ZM_HAVE_CPUID 1
#endif

namespace platform {

namespace {

Cpu* g_installed = nullptr;

// Four characters as cpuid hands them back: the first in the low byte.
uint32_t PackRegister(const char* text)
{
    // The casts through uint8_t stop a negative char from spreading its sign into the higher
    // bytes. "Genu" packs to 0x756E6547.
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

} // namespace

bool SystemCpu::HasCpuid()
{
#ifdef ZM_HAVE_CPUID
    return true;
#else
    return false;
#endif
}

CpuidRegisters SystemCpu::Cpuid(uint32_t leaf)
{
    CpuidRegisters r;
#ifdef ZM_HAVE_CPUID
    __cpuid(leaf, r.eax, r.ebx, r.ecx, r.edx);
#else
    (void)leaf;
#endif
    return r;
}

uint64_t SystemCpu::ReadTimeStampCounter()
{
#ifdef ZM_HAVE_CPUID
    return __rdtsc();
#else
    return 0;
#endif
}

bool SystemCpu::PerformanceFrequency(uint64_t* countsPerSecond)
{
    *countsPerSecond = 1000000;
    return true;
}

uint64_t SystemCpu::PerformanceCounter()
{
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    // Whole microseconds, to match the 1,000,000 counts per second reported above: 2 s and 5,500
    // ns give 2,000,005.
    return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

void SystemCpu::RunBitScanLoop()
{
    // Each scan depends on the one before, so none can be skipped or overlapped.
    uint32_t value = 0x80000000u;
    for (int i = 0; i < 4000; ++i) {
#ifdef ZM_HAVE_CPUID
        uint32_t index;
        __asm__ volatile("bsf %1, %0" : "=r"(index) : "r"(value));
        // Bit 31 stays set because bsf leaves its result undefined for zero. The first scan finds
        // index 31, which rebuilds 0x80000000 for the next.
        value = (1u << (index & 31)) | 0x80000000u;
#else
        value = (1u << (__builtin_ctz(value) & 31)) | 0x80000000u;
        // The empty asm claims to change value, so the compiler cannot work the loop out in
        // advance.
        __asm__ volatile("" : "+r"(value));
#endif
    }
}

CpuidRegisters FakeCpu::Cpuid(uint32_t leaf)
{
    CpuidRegisters r;
    if (leaf == 0) {
        char text[12] = {};
        std::memcpy(text, vendor.data(), vendor.size() < 12 ? vendor.size() : 12);
        // The vendor text goes out in cpuid's order of ebx, edx, ecx: "Genu", "ineI", "ntel". A
        // shorter name is padded with zero bytes.
        r.ebx = PackRegister(text);
        r.edx = PackRegister(text + 4);
        r.ecx = PackRegister(text + 8);
        // Leaf 0 also gives the highest leaf supported; those above 1 return zeros here.
        r.eax = 1;
    } else if (leaf == 1) {
        r.eax = leaf1Eax;
        r.edx = leaf1Edx;
    }
    return r;
}

bool FakeCpu::PerformanceFrequency(uint64_t* countsPerSecond)
{
    *countsPerSecond = frequency;
    return hasPerformanceCounter;
}

Cpu& CurrentCpu()
{
    static SystemCpu system;
    return g_installed ? *g_installed : system;
}

void SetCurrentCpu(Cpu* cpu)
{
    g_installed = cpu;
}

} // namespace platform
