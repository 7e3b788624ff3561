#pragma once

#include <cstdint>
#include <string>

class RegWind;

// What the page script asks about the computer (SYSTEMINFO, SYSPARAMETER). The system
// information part installs the real answers; until then every answer is "Unknown".
class SystemInfoSource {
public:
    virtual ~SystemInfoSource() = default;
    // The description of item 0 to 11 (the position of its code in the SYSTEMINFO
    // list) with the statement's number as its argument.
    virtual std::string SystemInfo(int item, int32_t argument);
    // The value of a SYSPARAMETER name.
    virtual std::string SysParameter(const std::string& name);
};

class SystemReadings;

// The answers of the system information part (registration/sysinfo) over the readings.
class ReadingsSystemInfo : public SystemInfoSource {
public:
    explicit ReadingsSystemInfo(SystemReadings& readings) : m_readings(readings) {}
    std::string SystemInfo(int item, int32_t argument) override;
    std::string SysParameter(const std::string& name) override;

private:
    SystemReadings& m_readings;
};

// The wizard's commands that the sending and reminder parts carry out (810, 811, 812).
// The plain form sends nothing and lets a cancel quit.
class WizardActions {
public:
    virtual ~WizardActions() = default;
    // Sends the collected registration; true on success.
    virtual bool SendRegistration(RegWind& /*window*/) { return false; }
    virtual void MarkItemRegistered(RegWind& /*window*/) {}
    // Arranges the program's own removal (clean-up mask bit 1).
    virtual void DeleteSelfAtRestart() {}
    // The cancel question, with or without its options; true to quit.
    virtual bool CancelOrRemind(RegWind& /*window*/, bool /*withOptions*/) { return true; }
};
