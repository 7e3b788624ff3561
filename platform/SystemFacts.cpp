/*
 * Gathers facts about the machine from kernel files, system calls and the CPUID instruction. Small
 * helpers read a first line, find a value by its name or walk a folder, and the public functions
 * pick their fact out of the result. No state is kept between calls, so each call reads afresh.
 * Where a source is missing, the text functions fall back to another source, a fixed word or an
 * empty string.
 */
#include "platform/SystemFacts.h"

#include "platform/TextEncoding.h"

#include <dirent.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace platform {

namespace {

// A file that cannot be opened gives an empty string, which callers treat as "not known".
std::string ReadFirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The value after "name" and a colon in a "name : value" file such as /proc/cpuinfo.
std::string FindColonValue(const std::string& path, std::string_view name)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon);
        // The names are padded before the colon, as in "cpu MHz\t\t: 2400.000", so the padding
        // goes before the comparison.
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.pop_back();
        if (key != name)
            continue;
        size_t start = line.find_first_not_of(" \t", colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return {};
}

// Calls visit with each name that does not start with a dot, in the order the system lists them,
// until visit returns false. A folder that cannot be opened counts as empty.
template <typename Visit>
void ForEachEntry(const char* folder, Visit visit)
{
    DIR* d = ::opendir(folder);
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] != '.' && !visit(std::string(e->d_name)))
            break;
    }
    ::closedir(d);
}

} // namespace

std::string OperatingSystemText()
{
    utsname names{};
    if (::uname(&names) != 0)
        return "Linux";
    return std::string("Linux ") + names.release;
}

std::string DistributionText()
{
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        // 12 is the length of "PRETTY_NAME=".
        std::string value = line.substr(12);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return Utf8ToCp1252Escaped(value);
    }
    return {};
}

int ProcessorTypeNumber()
{
#if defined(__x86_64__)
    return 8664;
#elif defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return 386;
    // The family is in bits 8 to 11: 0x633 gives 6, which is reported as 586 like every family
    // above 4.
    int family = (eax >> 8) & 15;
    return family <= 3 ? 386 : family == 4 ? 486 : 586;
#else
    return 0;
#endif
}

std::string ProcessorVendor()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx)) {
        char vendor[13] = {};
        // CPUID leaf 0 spreads the twelve letters over EBX, EDX and ECX, in that order. The
        // thirteenth byte stays zero and ends the string.
        std::memcpy(vendor, &ebx, 4);
        std::memcpy(vendor + 4, &edx, 4);
        std::memcpy(vendor + 8, &ecx, 4);
        return vendor;
    }
#endif
    return FindColonValue("/proc/cpuinfo", "vendor_id");
}

int ProcessorMHz()
{
    std::string khz = ReadFirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    // The kernel gives this figure in kHz: 3600000 becomes 3600. Missing or unreadable text
    // converts to 0 and leads on to /proc/cpuinfo.
    if (long value = std::atol(khz.c_str()); value > 0)
        return static_cast<int>(value / 1000);
    std::string mhz = FindColonValue("/proc/cpuinfo", "cpu MHz");
    double value = std::atof(mhz.c_str());
    // Adding 0.5 rounds to the nearest whole number: 2399.998 becomes 2400.
    return value > 0 ? static_cast<int>(value + 0.5) : 0;
}

uint64_t PhysicalMemoryBytes()
{
    std::istringstream value(FindColonValue("/proc/meminfo", "MemTotal"));
    uint64_t kb = 0;
    // Reading stops at the unit after the number, and an empty text leaves 0. The file counts in
    // units of 1024 bytes.
    value >> kb;
    return kb * 1024;
}

bool DriveSizesKB(const std::string& folderUtf8, uint64_t& totalKB, uint64_t& freeKB)
{
    struct statvfs info{};
    if (::statvfs(folderUtf8.c_str(), &info) != 0)
        return false;
    // The block counts are in units of f_frsize; f_bsize serves only when that is 0. The 128-bit
    // type keeps the product from overflowing before the division: 1000 blocks of 4096 bytes give
    // 4000 KB.
    unsigned __int128 unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    totalKB = static_cast<uint64_t>(unit * info.f_blocks / 1024);
    // f_bavail leaves out the blocks reserved for privileged users, so this is what an ordinary
    // user can fill.
    freeKB = static_cast<uint64_t>(unit * info.f_bavail / 1024);
    return true;
}

std::string DisplayDeviceText()
{
    std::string found;
    ForEachEntry("/sys/class/drm", [&](const std::string& name) {
        // Entries such as "card0-HDMI-A-1" are the connectors of a card, not devices. Returning
        // true moves on to the next entry.
        if (name.rfind("card", 0) != 0 || name.find('-') != std::string::npos)
            return true;
        std::ifstream in("/sys/class/drm/" + name + "/device/uevent");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("DRIVER=", 0) == 0)
                found = line.substr(7);
        // Ends the walk once a driver name has been found; a card without one does not end it.
        return found.empty();
    });
    return Utf8ToCp1252Escaped(found);
}

std::string SoundDeviceText()
{
    // " 0 [PCH            ]: HDA-Intel - HDA Intel PCH"
    std::string line = ReadFirstLine("/proc/asound/cards");
    size_t dash = line.find(" - ");
    // The example line gives "HDA Intel PCH": the dash inside "HDA-Intel" has no spaces around it
    // and does not match.
    return dash == std::string::npos ? std::string() : Utf8ToCp1252Escaped(line.substr(dash + 3));
}

bool HasNetworkConnection()
{
    bool up = false;
    ForEachEntry("/sys/class/net", [&](const std::string& name) {
        if (name != "lo" && ReadFirstLine("/sys/class/net/" + name + "/operstate") == "up")
            up = true;
        return !up;
    });
    return up;
}

int SerialLineCount()
{
    int count = 0;
    ForEachEntry("/dev", [&](const std::string& name) {
        if (name.rfind("ttyACM", 0) == 0 || name.rfind("ttyUSB", 0) == 0)
            ++count;
        // Goes on to the end of the folder, since all matches are counted.
        return true;
    });
    return count;
}

} // namespace platform
