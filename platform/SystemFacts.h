#pragma once

#include <cstdint>
#include <string>

// Facts about the computer that the registration form may report, read from /proc,
// /sys, statvfs and CPUID. Each reading answers what it could find; nothing here fails.
namespace platform {

// "Linux" and the kernel's release ("Linux 6.1.0-18-amd64").
std::string OperatingSystemText();
// The distribution's name from os-release ("Debian GNU/Linux 12 (bookworm)"), "" when
// there is none.
std::string DistributionText();
// The processor type in the old numbering: 386, 486, 586 for 32-bit x86 by family,
// 8664 for x86-64, 0 otherwise.
int ProcessorTypeNumber();
// CPUID's vendor text ("GenuineIntel"), else /proc/cpuinfo's "vendor_id", else "".
std::string ProcessorVendor();
// The processor's clock in MHz from the kernel's figures (cpufreq's maximum, else
// /proc/cpuinfo's "cpu MHz"); 0 when neither says.
int ProcessorMHz();
// MemTotal of /proc/meminfo in bytes; 0 when unreadable.
uint64_t PhysicalMemoryBytes();
// The file system holding the folder: total and free size in KB (blocks times block
// size over 1024, in 64 bits). False when it cannot be asked.
bool DriveSizesKB(const std::string& folderUtf8, uint64_t& totalKB, uint64_t& freeKB);
// The driver of the first display device (/sys/class/drm) and the name of the first
// sound card (/proc/asound/cards); "" when there is none.
std::string DisplayDeviceText();
std::string SoundDeviceText();
// Whether a network interface other than loopback is up.
bool HasNetworkConnection();
// How many serial devices of the kinds a modem appears as (/dev/ttyACM*, /dev/ttyUSB*)
// there are.
int SerialLineCount();

} // namespace platform
