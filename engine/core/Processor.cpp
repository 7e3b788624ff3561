/*
 * Identifies the processor through cpuid, or through other tests where that is lacking, and
 * measures its clock. GetProcessorSpeed picks one of three measurements from the family, the
 * features and the override; cycles per microsecond are MHz directly. GetProcessorFamily also
 * stores its findings in two globals that the last two functions read, so it must run before them.
 * Hardware access goes through platform::CurrentCpu.
 */
#include "engine/core/Processor.h"

#include "platform/Cpu.h"

#include <cstring>

namespace {

constexpr uint32_t kFeatureTimeStampCounter = 1u << 4;
constexpr uint32_t kFeatureMmx = 1u << 23;

int32_t g_family = 0;
bool g_otherMaker = false;

// The 12 characters of cpuid leaf 0: EBX, EDX, ECX, the first character of each in
// the low byte.
void VendorText(char (&text)[13])
{
    platform::CpuidRegisters r = platform::CurrentCpu().Cpuid(0);
    uint32_t words[3] = {r.ebx, r.edx, r.ecx};
    for (int w = 0; w < 3; ++w) {
        // Low byte first: 0x756E6547 gives "Genu".
        for (int b = 0; b < 4; ++b)
            text[w * 4 + b] = static_cast<char>(words[w] >> (8 * b));
    }
    text[12] = 0;
}

uint32_t CyclesPerLoopStep(int32_t family)
{
    if (family >= 6)
        return 38;
    switch (family) {
    case 3: return 115;
    case 4: return 47;
    case 5: return 43;
    default: return 0;
    }
}

// The first decimal of a / b, raised by one when the second is 6 or more.
uint64_t FirstDecimalRaised(uint64_t a, uint64_t b)
{
    // 3.56 gives 5 raised to 6, and 3.97 gives 10; the caller asks only whether the result reaches
    // 6.
    uint64_t first = a * 10 / b % 10;
    uint64_t second = a * 100 / b % 10;
    return second >= 6 ? first + 1 : first;
}

} // namespace

bool HasCpuid()
{
    return platform::CurrentCpu().HasCpuid();
}

int32_t GetProcessorFamily()
{
    platform::Cpu& cpu = platform::CurrentCpu();
    if (cpu.HasCpuid()) {
        char vendor[13];
        VendorText(vendor);
        g_otherMaker = std::strcmp(vendor, "GenuineIntel") != 0;
        // Bits 8 to 11 alone, so an EAX of 0x306A9 gives 6.
        g_family = static_cast<int32_t>((cpu.Cpuid(1).eax >> 8) & 0xF);
    } else {
        g_otherMaker = cpu.CyrixDivisionTest();
        g_family = cpu.FamilyWithoutCpuid();
    }
    return g_family;
}

uint32_t GetProcessorFeatures()
{
    platform::Cpu& cpu = platform::CurrentCpu();
    return cpu.HasCpuid() ? cpu.Cpuid(1).edx : 0;
}

uint32_t GetProcessorVendor(char* buffer, uint32_t bufferSize)
{
    platform::Cpu& cpu = platform::CurrentCpu();
    if (!cpu.HasCpuid()) {
        if (buffer && bufferSize > 12)
            buffer[0] = 0;
        return kVendorNoCpuid;
    }
    char vendor[13];
    VendorText(vendor);
    if (buffer && bufferSize > 12)
        std::memcpy(buffer, vendor, sizeof vendor);
    uint32_t flags = std::strcmp(vendor, "GenuineIntel") == 0   ? kVendorIntel
                     : std::strcmp(vendor, "AuthenticAMD") == 0 ? kVendorAmd
                     : std::strcmp(vendor, "CyrixInstead") == 0 ? kVendorCyrix
                                                                : kVendorOther;
    platform::CpuidRegisters leaf1 = cpu.Cpuid(1);
    uint32_t family = (leaf1.eax >> 8) & 0xF;
    // The vendor values share no bit with the family bits, so adding sets them: Intel of family 6
    // gives 0x24.
    if (family == 5)
        flags += kVendorFamily5;
    else if (family == 6)
        flags += kVendorFamily6;
    if (leaf1.edx & kFeatureMmx)
        flags |= kVendorMmx;
    return flags;
}

void GetProcessorSpeed(ProcessorSpeed* out, int32_t overrideMhz)
{
    *out = ProcessorSpeed{};
    int32_t family = GetProcessorFamily();
    uint32_t features = GetProcessorFeatures();
    if (family < 0)
        return;
    bool forceLoop = overrideMhz >= 1 && overrideMhz <= 150;
    // An override of 100 stands for 400000 cycles; with an override of 0, family 6 counts 4000 x
    // 38 = 152000.
    uint32_t loopCycles = forceLoop ? static_cast<uint32_t>(overrideMhz) * 4000u
                          : overrideMhz > 150 ? 0u
                                              : 4000u * CyclesPerLoopStep(family);
    // With a time-stamp counter, 0 chooses the performance counter and a value outside 0 to 150
    // the battery clock.
    if ((features & kFeatureTimeStampCounter) && !forceLoop) {
        *out = overrideMhz == 0 ? MeasureClockByCounter() : MeasureClockByTicks();
        return;
    }
    if (family < 3)
        return;
    *out = MeasureClockByLoop(loopCycles);
}

ProcessorSpeed MeasureClockByCounter()
{
    platform::Cpu& cpu = platform::CurrentCpu();
    uint64_t frequency = 0;
    // Below 10, frequency / 10 would be 0 and the division by it undefined.
    if (!cpu.PerformanceFrequency(&frequency) || frequency < 10)
        return {};
    constexpr int kMaxTries = 20;
    uint64_t totalCycles = 0;
    uint64_t totalMicroseconds = 0;
    uint64_t mhz[kMaxTries] = {};
    for (int attempt = 0; attempt < kMaxTries; ++attempt) {
        cpu.RaisePriority();
        uint64_t first = cpu.PerformanceCounter();
        uint64_t count = first;
        uint64_t start = 0;
        // Spins for 50 counts; the stamp kept is the one read right after the count kept. The end
        // pair is read in the same order, so the delay between the two reads largely cancels out.
        do {
            count = cpu.PerformanceCounter();
            start = cpu.ReadTimeStampCounter();
        } while (count - first < 50);
        uint64_t startCount = count;
        uint64_t end = 0;
        do {
            count = cpu.PerformanceCounter();
            end = cpu.ReadTimeStampCounter();
        } while (count - startCount < 1000);
        cpu.RestorePriority();

        uint64_t counts = count - startCount;
        uint64_t cycles = end - start;
        // This is counts * 1000000 / frequency with both sides cut by ten: 1000 counts at 10 MHz
        // give 100.
        totalMicroseconds += counts * 100000 / (frequency / 10);
        totalCycles += cycles;
        // Nearest whole microseconds, then the nearest whole MHz.
        uint64_t wholeMicroseconds = (counts * 2000000 / frequency + 1) / 2;
        // Doubling, adding one and halving rounds to nearest: 299650 cycles in 100 microseconds
        // give 5993, then 2997.
        mhz[attempt] = wholeMicroseconds ? (cycles * 2 / wholeMicroseconds + 1) / 2 : 0;
        if (attempt >= 2) {
            uint64_t sum = mhz[attempt] + mhz[attempt - 1] + mhz[attempt - 2];
            bool settled = true;
            // Settled means that each of the last three results lies within 1 MHz of their mean,
            // tested at three times the scale to stay in whole numbers: 3000, 3001 and 3002 pass;
            // 3000, 3001 and 3003 do not.
            for (int k = 0; k < 3; ++k) {
                uint64_t three = 3 * mhz[attempt - k];
                settled = settled && (three > sum ? three - sum : sum - three) <= 3;
            }
            if (settled)
                break;
        }
    }
    ProcessorSpeed speed;
    speed.cycles = static_cast<uint32_t>(totalCycles);
    speed.microseconds = static_cast<uint32_t>(totalMicroseconds);
    if (totalMicroseconds == 0)
        return speed;
    // Taken from the 64-bit totals of all tries, as the fields above keep only the low 32 bits.
    uint64_t whole = totalCycles / totalMicroseconds;
    speed.mhz = static_cast<uint32_t>(whole);
    speed.mhzRounded = static_cast<uint32_t>(FirstDecimalRaised(totalCycles, totalMicroseconds) >= 6 ? whole + 1 : whole);
    return speed;
}

ProcessorSpeed MeasureClockByLoop(uint32_t cycles)
{
    platform::Cpu& cpu = platform::CurrentCpu();
    uint64_t frequency = 0;
    if (!cpu.PerformanceFrequency(&frequency) || frequency < 10)
        return {};
    uint64_t shortest = UINT64_MAX;
    // Interruptions can only lengthen a run, so the shortest of ten is closest to the loop's own
    // time.
    for (int run = 0; run < 10; ++run) {
        uint64_t before = cpu.PerformanceCounter();
        cpu.RunBitScanLoop();
        uint64_t after = cpu.PerformanceCounter();
        if (after - before < shortest)
            shortest = after - before;
    }
    uint64_t microseconds = (shortest * 100000 * 2 / (frequency / 10) + 1) / 2;
    ProcessorSpeed speed;
    speed.cycles = cycles;
    speed.microseconds = static_cast<uint32_t>(microseconds);
    if (microseconds == 0)
        return speed;
    speed.mhz = static_cast<uint32_t>(cycles / microseconds);
    // Rounds up past half: 152000 cycles in 300 microseconds give 506, remainder 200, so 507.
    speed.mhzRounded = speed.mhz + ((cycles % microseconds) * 2 > microseconds ? 1 : 0);
    return speed;
}

ProcessorSpeed MeasureClockByTicks()
{
    platform::Cpu& cpu = platform::CurrentCpu();
    int first = 0;
    if (!cpu.ReadRealTimeClockSeconds(&first))
        return {};
    cpu.RaisePriority();
    int seconds = first;
    // Waits for the second to change, so that timing starts at the edge of a second and not
    // somewhere inside it.
    while (cpu.ReadRealTimeClockSeconds(&seconds) && seconds == first) {
    }
    uint64_t start = cpu.ReadTimeStampCounter();
    int second = seconds;
    while (cpu.ReadRealTimeClockSeconds(&seconds) && seconds == second) {
    }
    uint64_t end = cpu.ReadTimeStampCounter();
    cpu.RestorePriority();
    // Seconds wrap at the minute: from 59 to 0 is (0 - 59 + 60) % 60 = 1.
    int elapsed = (seconds - second + 60) % 60;
    ProcessorSpeed speed;
    uint64_t cycles = end - start;
    speed.cycles = static_cast<uint32_t>(cycles);
    speed.microseconds = static_cast<uint32_t>(elapsed * 1000000);
    speed.mhz = static_cast<uint32_t>(cycles / 1000000);
    speed.mhzRounded = speed.mhz + (cycles / 100000 % 10 >= 6 ? 1 : 0);
    return speed;
}

int32_t LastProcessorFamily()
{
    return g_family;
}

bool IsOtherMakerProcessor()
{
    return g_otherMaker;
}
