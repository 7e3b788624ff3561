/*
 * Hands a registration to the desktop's mail program as a prepared message. The caller sets the
 * message and the body first, then calls Send, which checks them, starts the program and waits for
 * its result.
 */
#include "registration/sending/MAPIMailer.h"

#include "platform/ProgramStart.h"
#include "platform/TextEncoding.h"
#include "registration/core/Messages.h"

#include <cctype>
#include <vector>

namespace {

constexpr char kMailProgram[] = "xdg-email";

std::string Cut(std::string_view text)
{
    // The cut comes before the conversion to UTF-8, so it counts Windows-1252 bytes and cannot
    // split a character.
    return std::string(text.substr(0, MAPIMailer::kTextLimit));
}

} // namespace

int MAPIMailer::IsMailAvailable()
{
    // -3 means not asked yet; 0 or 1 is kept from then on.
    if (m_available == -3)
        m_available = platform::FindProgramOnPath(kMailProgram).empty() ? 0 : 1;
    return m_available;
}

void MAPIMailer::SetMessage(std::string_view name, std::string_view recipient, std::string_view subject)
{
    m_name = Cut(name);
    m_recipient = Cut(recipient);
    m_subject = Cut(subject);
}

bool MAPIMailer::IsPlainAddress(std::string_view address)
{
    size_t at = address.find('@');
    if (address.empty() || address[0] == '-' || at == std::string_view::npos || at == 0 ||
        at + 1 == address.size() || address.find('@', at + 1) != std::string_view::npos)
        return false;
    for (char c : address) {
        unsigned char u = static_cast<unsigned char>(c);
        // The 0x80 test keeps out letters that the current locale might add, so an accepted
        // address is ASCII and needs no conversion in MailArguments.
        if (!(std::isalnum(u) && u < 0x80) && c != '.' && c != '-' && c != '_' && c != '+' && c != '@')
            return false;
    }
    return true;
}

std::vector<std::string> MAPIMailer::MailArguments() const
{
    return {"--utf8", "--subject", platform::Cp1252ToUtf8(m_subject), "--body", platform::Cp1252ToUtf8(m_body),
            m_recipient};
}

int MAPIMailer::Send()
{
    // The name must be filled although it is not among the arguments; an empty body is allowed.
    if (m_name.empty() || m_recipient.empty() || m_subject.empty() || !IsMailAvailable() ||
        !IsPlainAddress(m_recipient))
        return 0;
    if (platform::RunProgramAndWait(kMailProgram, MailArguments()) != 0)
        return 0;
    ShowRegistrationMessage("Registration", "Your registration has been handed to the mail program. "
                                            "Please send the message from there to complete your registration.");
    return 1;
}
