#include "registration/wizard/ProductPages.h"

const char* const MethodPage::kMethodCodes[kMethodCount] = {";MDR", ";EMR", ";BRR", ";FMR", ";INT", ";FTP"};

void MethodPage::AddWebRegSite(const std::string& url)
{
    if (m_webSites.size() < kMaxWebSites)
        m_webSites.push_back(url);
}

int MethodPage::GetMethodCode(std::string& code) const
{
    code = m_method >= 0 && m_method < kMethodCount ? kMethodCodes[m_method] : "";
    return m_method;
}
