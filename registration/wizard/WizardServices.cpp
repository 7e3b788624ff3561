#include "registration/wizard/WizardServices.h"

std::string SystemInfoSource::SystemInfo(int /*item*/, int32_t /*argument*/)
{
    return "Unknown";
}

std::string SystemInfoSource::SysParameter(const std::string& /*name*/)
{
    return "Unknown";
}
