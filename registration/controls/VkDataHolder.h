#pragma once

#include "registration/controls/VkWind.h"

#include <istream>

// A value without a window (DATAHOLDER): code, then the rest of the line as the value
// (up to 255 characters, "_" alone for empty). Its value never changes and is always
// valid.
class VkDataHolder : public VkWind {
public:
    explicit VkDataHolder(std::istream& in);

    bool CanShow() const override { return false; }
    void SetValue(const std::string&) override {}
    std::string GetValue() const override { return m_value; }
    bool Validate() const override { return true; }

protected:
    bool HasWindow() const override { return false; }

private:
    std::string m_value;
};
