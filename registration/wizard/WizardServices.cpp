/*
 * Answers the page script's questions, either with a fixed "Unknown" or by passing them to the
 * system information part together with the readings.
 */
#include "registration/wizard/WizardServices.h"

#include "registration/sysinfo/VkSysInfo.h"

std::string SystemInfoSource::SystemInfo(int /*item*/, int32_t /*argument*/)
{
    return "Unknown";
}

std::string SystemInfoSource::SysParameter(const std::string& /*name*/)
{
    return "Unknown";
}

std::string ReadingsSystemInfo::SystemInfo(int item, int32_t /*argument*/)
{
    std::string answer;
    VkSysInfo(m_readings).GetInfo(item, answer);
    return answer;
}

std::string ReadingsSystemInfo::SysParameter(const std::string& name)
{
    // The leading :: is needed: without it the name finds this one-argument method.
    return ::SysParameter(name.c_str(), m_readings);
}
