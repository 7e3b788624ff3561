#pragma once

#include "registration/dialogs/Pages.h"

#include <functional>
#include <istream>
#include <optional>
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

    // Answers whether the desktop took the address.
    using UrlOpener = std::function<bool(const std::string& url)>;

    explicit MethodPage(std::istream& in) : VkRegPage(in) {}

    // The age class of a number: 1 child (1 to 13), 3 adult (18 and above), else 2.
    static int AgeClassOf(int32_t age);
    // The age class of the last update, process-wide (0 before any).
    static int CurrentAgeClass();
    static void SetCurrentAgeClass(int ageClass);
    // Reads "-AGG", stores the age class and refills "-RMT" from "RegMethod" (above 13)
    // or "RegMethodKids", with the method table of the class.
    void UpdateAgeClass();
    // With take, the method of "-RMT"'s choice in the current table becomes the chosen one.
    void StoreMethod(bool take);
    int AgeClass() const { return m_ageClass; }
    // How a web registration address is opened (the desktop's opener in the program).
    // When it cannot be opened the page says where to go and stays, so the next page
    // never says that a browser is opening.
    static void SetUrlOpener(UrlOpener opener);

    // Showing the page takes the age class afresh.
    void OnShowing() override { UpdateAgeClass(); }
    intptr_t NotifyParent(VkWind* source, int32_t command, intptr_t value) override;

    void AddWebRegSite(const std::string& url);
    const std::vector<std::string>& WebRegSites() const { return m_webSites; }
    // The chosen method index; its code goes into code.
    virtual int GetMethodCode(std::string& code) const;
    void SetMethod(int method) { m_method = method; }

private:
    // The age in "-AGG" now gives another class than the page last took.
    bool AgeClassChanged();

    std::vector<std::string> m_webSites;
    int m_method = kMethodFax;
    int m_ageClass = 0;
};

// The page of the modem road (MODEMPAGE) with its two registration numbers (SETPHONES):
// the method choice and the dialling controls show, hide and enable each other, and a
// child, or a teenager without a parent's e-mail address, is held to fax or mail.
class ModemPage : public VkRegPage {
public:
    explicit ModemPage(std::istream& in) : VkRegPage(in) {}

    // Brings the page's controls in line with the call kind, the chosen method, the age
    // class and ";OTH". A choice it makes itself is taken into a further pass (at most
    // a few), never into a nested one.
    void Update();
    void OnShowing() override { Update(); }
    // 1001 from ";OTH", 1002 and 1003 update the page and stop here; other 1001 stop
    // here; everything else goes up.
    intptr_t NotifyParent(VkWind* source, int32_t command, intptr_t value) override;

    void SetPhones(const std::string& first, const std::string& second)
    {
        m_first = first;
        m_second = second;
    }
    const std::string& FirstPhone() const { return m_first; }
    const std::string& SecondPhone() const { return m_second; }

private:
    void UpdateOnce();
    // Whether the owner may only send by fax or mail.
    bool Restricted();

    std::string m_first;
    std::string m_second;
    // The state ";OTH" is about to take: it tells of a change before storing it.
    std::optional<bool> m_otherComing;
    bool m_updating = false;
    bool m_changedWhileUpdating = false;
};
