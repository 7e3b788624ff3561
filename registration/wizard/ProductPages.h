#pragma once

#include "registration/dialogs/Pages.h"

#include <istream>
#include <string>
#include <vector>

// The page where the registration method is chosen (METHODPAGE): the web registration
// addresses (WEBREGSITE, five at most, later ones ignored) and the chosen method.
class MethodPage : public VkRegPage {
public:
    static constexpr size_t kMaxWebSites = 5;
    // Method indices and their codes: ";MDR", ";EMR", ";BRR", ";FMR", ";INT", ";FTP".
    static constexpr int kMethodCount = 6;
    static constexpr int kMethodFax = 3;
    static const char* const kMethodCodes[kMethodCount];

    explicit MethodPage(std::istream& in) : VkRegPage(in) {}

    void AddWebRegSite(const std::string& url);
    const std::vector<std::string>& WebRegSites() const { return m_webSites; }
    // The chosen method index; its code goes into code.
    virtual int GetMethodCode(std::string& code) const;
    void SetMethod(int method) { m_method = method; }

private:
    std::vector<std::string> m_webSites;
    int m_method = kMethodFax;
};

// The page of the modem road (MODEMPAGE) with its two registration numbers (SETPHONES).
class ModemPage : public VkRegPage {
public:
    explicit ModemPage(std::istream& in) : VkRegPage(in) {}

    void SetPhones(const std::string& first, const std::string& second)
    {
        m_first = first;
        m_second = second;
    }
    const std::string& FirstPhone() const { return m_first; }
    const std::string& SecondPhone() const { return m_second; }

private:
    std::string m_first;
    std::string m_second;
};
