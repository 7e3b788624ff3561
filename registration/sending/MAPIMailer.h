#pragma once

#include <string>
#include <string_view>
#include <vector>

// Sends a registration as the text of a message through the owner's mail program,
// started as `xdg-email` with an argument vector (no shell). The mail program only
// opens the message for the owner to send, so a success means "handed to the mail
// program", never "sent"; the owner is told so.
class MAPIMailer {
public:
    static constexpr size_t kTextLimit = 255;

    MAPIMailer() = default;
    virtual ~MAPIMailer() = default;

    // 1 when `xdg-email` is on the PATH, else 0; asked once per mailer.
    virtual int IsMailAvailable();
    // Each cut to 255 characters.
    void SetMessage(std::string_view name, std::string_view recipient, std::string_view subject);
    void SetBody(std::string body) { m_body = std::move(body); }
    // 1 when the mail program took the message, else 0 (nothing is started when the
    // name, the recipient or the subject is empty, mail is not available, or the
    // recipient is not a plain address).
    virtual int Send();

    const std::string& Recipient() const { return m_recipient; }
    const std::string& Name() const { return m_name; }
    const std::string& Subject() const { return m_subject; }
    const std::string& Body() const { return m_body; }

    // The arguments given to `xdg-email`.
    std::vector<std::string> MailArguments() const;
    // Whether the text is a plain mail address: letters, digits and ".-_+" around one
    // '@', not beginning with '-' (which the mail program would take as an option).
    static bool IsPlainAddress(std::string_view address);

private:
    std::string m_recipient;
    std::string m_name;
    std::string m_subject;
    std::string m_body;
    int m_available = -3;
};
