/*
 * Chooses where printing goes and puts the raw device made by the print plug-in under a
 * unique_ptr. OpenDefaultPrintDevice stops at the first source that names a target, so a file
 * device that cannot be made gives null and does not fall through to CUPS.
 */
#include "platform/PrintDevice.h"

#include "platform/PluginEntries.h"
#include "platform/Plugins.h"
#include "platform/Settings.h"
#include "platform/TextEncoding.h"

#include <cstdlib>

namespace platform {
namespace {

// The print plug-in's entry point `name` as a typed pointer; null when it cannot load.
template <typename Fn>
Fn PrintEntry(const char* name)
{
    // Nothing checks the cast: Fn must be the type declared beside this name in PluginEntries.h.
    return reinterpret_cast<Fn>(PluginExport(Plugin::Print, name));
}

std::unique_ptr<PrintDevice> OpenFileDevice(const std::string& path)
{
    auto open = PrintEntry<entries::OpenFilePrintDeviceFn>(entries::kOpenFilePrintDevice);
    return std::unique_ptr<PrintDevice>(open ? open(path.c_str()) : nullptr);
}

// The name of the CUPS default destination; "" when there is none.
std::string DefaultDestination()
{
    std::string name;
    if (auto find = PrintEntry<entries::DefaultPrintDestinationFn>(entries::kDefaultPrintDestination))
        find(&name);
    return name;
}

} // namespace

// Ignores the file variable and the setting, so it can be false while OpenDefaultPrintDevice still
// returns a device.
bool HasDefaultPrintDestination()
{
    return !DefaultDestination().empty();
}

std::unique_ptr<PrintDevice> OpenDefaultPrintDevice(std::string_view settingsKey)
{
    // A variable set to nothing counts as unset.
    if (const char* file = std::getenv(kPrintToFileVariable); file && *file)
        return OpenFileDevice(file);
    std::string setting;
    if (ReadSettingString(SettingsRoot::User, settingsKey, kPrintToFileSetting, setting) == SettingsResult::Ok &&
        !setting.empty())
        return OpenFileDevice(Cp1252ToUtf8(setting));
    std::string destination = DefaultDestination();
    if (destination.empty())
        return nullptr;
    auto open = PrintEntry<entries::OpenCupsPrintDeviceFn>(entries::kOpenCupsPrintDevice);
    return std::unique_ptr<PrintDevice>(open ? open(destination.c_str()) : nullptr);
}

} // namespace platform
