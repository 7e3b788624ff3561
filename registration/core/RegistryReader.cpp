/*
 * Splits a backslash path into a key and a value name, reads that text from the settings store and
 * cuts it to the caller's buffer.
 */
#include "registration/core/RegistryReader.h"

#include "platform/Settings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

bool ReadRegistryString(RegistryRoot root, const char* path, char* out, size_t outSize)
{
    if (outSize == 0)
        return false;
    // Emptied before the other checks, so each later failure leaves an empty text.
    out[0] = '\0';
    if (root == RegistryRoot::None || path == nullptr)
        return false;

    std::string_view work(path, std::min<size_t>(std::strlen(path), kRegistryTextSize - 1));
    std::vector<std::string_view> parts;
    while (!work.empty()) {
        size_t end = work.find('\\');
        std::string_view part = work.substr(0, end);
        if (!part.empty())
            parts.push_back(part);
        // The last part has no backslash after it, so the whole rest is removed and the loop ends.
        work.remove_prefix(end == std::string_view::npos ? work.size() : end + 1);
    }
    if (parts.empty())
        return false;

    // The keys on the way are one key of the store, named by its whole path.
    std::string key;
    // Stops before the last part, the value name: "\Software\\Maker\Name" gives key
    // "Software\Maker" and value "Name".
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (!key.empty())
            key += '\\';
        key += parts[i];
    }
    std::string value;
    auto settingsRoot = root == RegistryRoot::LocalMachine ? platform::SettingsRoot::Machine : platform::SettingsRoot::User;
    if (platform::ReadSettingString(settingsRoot, key, parts.back(), value) != platform::SettingsResult::Ok)
        return false;
    // A longer value is cut and still counts as read.
    size_t n = std::min(value.size(), outSize - 1);
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
    return true;
}
