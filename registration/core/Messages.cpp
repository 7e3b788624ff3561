/*
 * Routes message boxes to a replaceable handler and fills numbers or texts into message templates.
 * The handler lives in one function-local static that showing and setting both use. The two
 * formatters scan the template by hand and copy what they don't recognise, so a template never
 * reaches printf as a format.
 */
#include "registration/core/Messages.h"

#include "platform/PlainMessageBox.h"

#include <cstdio>

namespace {

MessageHandler& Handler()
{
    // Created on first use, so a handler can be set even while other static objects are still
    // being built.
    static MessageHandler handler;
    return handler;
}

} // namespace

void ShowRegistrationMessage(std::string_view caption, std::string_view text)
{
    if (Handler())
        Handler()(caption, text);
    else
        platform::ShowPlainMessageBox(platform::MessageKind::Information, platform::BoxButtons::Ok, caption, text);
}

MessageHandler SetMessageHandler(MessageHandler handler)
{
    MessageHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

std::string FormatNumberMessage(std::string_view text, long number)
{
    std::string out;
    bool used = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        if (text[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // For "%ld" this moves past the 'l' to the 'd'. A lone "%l" at the end stays on 'l', which
        // matches no conversion.
        size_t at = i + 1;
        if (text[at] == 'l' && at + 1 < text.size())
            ++at;
        char conversion = text[at];
        const char* format = conversion == 'd' || conversion == 'i' ? "%ld"
                             : conversion == 'u'                    ? "%lu"
                             : conversion == 'x'                    ? "%lx"
                             : conversion == 'X'                    ? "%lX"
                                                                    : nullptr;
        // Only the percent sign is copied here; the following characters come through on the next
        // rounds. "Step %d of %d" with 3 becomes "Step 3 of %d".
        if (!format || used) {
            out += text[i];
            continue;
        }
        char number_text[32];
        std::snprintf(number_text, sizeof number_text, format, number);
        out += number_text;
        used = true;
        i = at;
    }
    return out;
}

std::string FormatTextMessage(std::string_view text, std::string_view insert)
{
    std::string out;
    bool used = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            out += '%';
            ++i;
        } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && !used) {
            // The insert goes straight to the output and is not scanned, so percent signs in it
            // survive.
            out += insert;
            used = true;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
