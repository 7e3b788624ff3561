/*
 * Turns readings of the computer into the short texts the registration form carries. One entry
 * point is keyed by item number and the other by parameter name; both take raw values from a
 * SystemReadings object, and some values then pass through the functions that sort sizes and rates
 * into classes. The platform implementation at the end mostly forwards to the platform layer. Its
 * screen size is process-wide state that has to be set before it is asked for. An unknown number
 * or name gets a fixed text, not an error.
 */
#include "registration/sysinfo/VkSysInfo.h"

#include "platform/PrintDevice.h"
#include "platform/SerialPort.h"
#include "platform/Settings.h"
#include "platform/SystemFacts.h"
#include "registration/core/Profile.h"

#include <atomic>
#include <cstdio>
#include <strings.h>

namespace {

// Shared by all PlatformSystemReadings objects and zero until SetScreenSize runs, so an earlier
// screen answer reads "0 x 0".
std::atomic<int> g_screenWidth{0};
std::atomic<int> g_screenHeight{0};

const char* const kFalse = "0";
const char* const kTrue = "1";

} // namespace

const char* const VkSysInfo::kItemNames[kItemCount] = {"CPUM", "MNRZ", "????", "CTYP", "WP04", "WP02",
                                                       "WP03", "WP01", "OSYS", "????", "HDSZ", "????"};

// The limits are decimal, and a size exactly on a limit falls in the class above: 2000000 KB gives
// "2GB to 4GB".
const char* DriveSizeClass(uint64_t totalKB)
{
    if (totalKB < 1000000)
        return "less than 1 GB";
    if (totalKB < 2000000)
        return "1GB to 2GB";
    if (totalKB < 4000000)
        return "2GB to 4GB";
    return "over 4GB";
}

std::string ModemSpeedClass(bool dataBearer, long maxRate)
{
    if (dataBearer)
        return "ISDN";
    // The rate drops to the nearest class at or below it: 31200 gives "28.8". Anything under
    // 28800, zero included, gives "14.4".
    if (maxRate < 28800)
        return "14.4";
    if (maxRate < 33600)
        return "28.8";
    if (maxRate < 56000)
        return "33.6";
    if (maxRate == 56000)
        return "56k";
    char text[32];
    // The decimal is cut, not rounded: 57600 gives 57 and 600 / 100 = 6, so "57.6".
    std::snprintf(text, sizeof text, "%ld.%ld", maxRate / 1000, (maxRate % 1000) / 100);
    return text;
}

std::string MemoryText(uint64_t bytes)
{
    // The division drops its remainder before 1 is added, so 0 bytes give "1" and 536870912 bytes
    // give 512 + 1, "513".
    return std::to_string(bytes / 1048575 + 1);
}

// Every case replaces the whole answer, so nothing of the caller's earlier text remains.
void VkSysInfo::GetInfo(int item, std::string& answer)
{
    char text[64];
    switch (item) {
    case 0:
    case 2:
        answer = kFalse;
        break;
    case 1: {
        int width = 0, height = 0;
        m_readings.ScreenSize(width, height);
        std::snprintf(text, sizeof text, "%i x %i", width, height);
        answer = text;
        break;
    }
    case 3:
        answer = std::to_string(m_readings.ProcessorType());
        break;
    // Fixed answers, given without asking the readings.
    case 4:
    case 5:
        answer = kTrue;
        break;
    case 6:
        answer = m_readings.HasDefaultPrinter() ? kTrue : kFalse;
        break;
    case 7:
        answer = m_readings.CanOpenLine() ? kTrue : kFalse;
        break;
    case 8:
        answer = m_readings.OperatingSystem();
        break;
    case 9:
        answer = m_readings.ServicePack();
        break;
    case 10:
    case 11: {
        uint64_t totalKB = 0, freeKB = 0;
        // A failed query gives an empty answer; the zero sizes would otherwise be reported as
        // "less than 1 GB".
        if (!m_readings.Drive(totalKB, freeKB)) {
            answer.clear();
        } else if (item == 10) {
            answer = DriveSizeClass(totalKB);
        } else {
            std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>(freeKB));
            answer = text;
        }
        break;
    }
    default:
        answer = "default Info on unspecified Item";
        break;
    }
}

// The name must not be null, since strcasecmp reads it.
std::string SysParameter(const char* name, SystemReadings& readings)
{
    auto is = [name](const char* known) { return strcasecmp(name, known) == 0; };
    std::string answer;
    if (is("HASMODEM")) {
        int lines = readings.ModemLineCount();
        // Three outcomes: -1 lines give "", 0 give "No", 2 give "Yes".
        answer = lines < 0 ? "" : lines > 0 ? "Yes" : "No";
    } else if (is("MODEMSPD")) {
        bool data = false;
        long rate = 0;
        // Capabilities are asked for only when a line is present; if either step fails the answer
        // is empty, not "Unknown".
        answer = readings.ModemLineCount() > 0 && readings.ModemCapabilities(data, rate) ? ModemSpeedClass(data, rate)
                                                                                         : "";
    } else if (is("CPUTYPE")) {
        answer = readings.ProcessorVendor();
    } else if (is("MEMORY")) {
        answer = MemoryText(readings.MemoryBytes());
    } else if (is("VIDCARD")) {
        answer = readings.DisplayDevice();
        if (answer.empty())
            answer = "Unknown";
    } else if (is("SNDCARD")) {
        answer = readings.SoundDevice();
        if (answer.empty())
            answer = "Unknown";
    } else if (is("NETWORK")) {
        answer = readings.NetworkConnection() ? "Yes" : "No";
    } else if (is("CPUSPD")) {
        answer = std::to_string(readings.ProcessorMHz());
    } else {
        answer = "Unknown";
    }
    if (answer.size() > 199)
        answer.resize(199);
    return answer;
}

void PlatformSystemReadings::SetScreenSize(int width, int height)
{
    g_screenWidth = width;
    g_screenHeight = height;
}

void PlatformSystemReadings::ScreenSize(int& width, int& height)
{
    width = g_screenWidth;
    height = g_screenHeight;
}

int PlatformSystemReadings::ProcessorType()
{
    return platform::ProcessorTypeNumber();
}

bool PlatformSystemReadings::HasDefaultPrinter()
{
    return platform::HasDefaultPrintDestination();
}

bool PlatformSystemReadings::CanOpenLine()
{
    // The modem's serial device: the profile's "ModemDevice", else the first USB modem.
    std::string path;
    // The result of the read is not looked at: an empty path is what selects the default device.
    platform::ReadSettingString(platform::SettingsRoot::User, kProfileKey, "ModemDevice", path);
    if (path.empty())
        path = "/dev/ttyACM0";
    platform::SerialPort port;
    return port.Open(path) == 0;
}

std::string PlatformSystemReadings::OperatingSystem()
{
    return platform::OperatingSystemText();
}

std::string PlatformSystemReadings::ServicePack()
{
    return platform::DistributionText();
}

bool PlatformSystemReadings::Drive(uint64_t& totalKB, uint64_t& freeKB)
{
    // "." is resolved at the time of the call, so both drive items depend on the folder the
    // process is in at that moment.
    return platform::DriveSizesKB(".", totalKB, freeKB);
}

int PlatformSystemReadings::ModemLineCount()
{
    return platform::SerialLineCount();
}

// Leaves both arguments untouched, so with these readings SysParameter answers MODEMSPD with an
// empty text.
bool PlatformSystemReadings::ModemCapabilities(bool&, long&)
{
    // Serial modems do not report their bearer modes or top rate without a call.
    return false;
}

std::string PlatformSystemReadings::ProcessorVendor()
{
    return platform::ProcessorVendor();
}

uint64_t PlatformSystemReadings::MemoryBytes()
{
    return platform::PhysicalMemoryBytes();
}

std::string PlatformSystemReadings::DisplayDevice()
{
    return platform::DisplayDeviceText();
}

std::string PlatformSystemReadings::SoundDevice()
{
    return platform::SoundDeviceText();
}

bool PlatformSystemReadings::NetworkConnection()
{
    return platform::HasNetworkConnection();
}

int PlatformSystemReadings::ProcessorMHz()
{
    return platform::ProcessorMHz();
}
