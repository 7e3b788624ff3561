#pragma once

#include <functional>
#include <string>
#include <string_view>

// Message boxes of the registration program (topmost, OK button, no owner). They go to
// the platform's plain message box (no toolkit) unless a handler is set: the toolkit
// backend sets its own, and tests set one that records what was shown.
using MessageHandler = std::function<void(std::string_view caption, std::string_view text)>;

void ShowRegistrationMessage(std::string_view caption, std::string_view text);
// An empty handler puts the platform's box back; answers the handler it replaces.
MessageHandler SetMessageHandler(MessageHandler handler);

// A message text with its one number: the first "%d", "%ld", "%i", "%li", "%u", "%lu",
// "%x", "%lx", "%X" or "%lX" becomes the number in that form and "%%" a percent sign;
// any other conversion stays as written. Texts may come from the page script's string
// tables, so they are never used as a format string.
std::string FormatNumberMessage(std::string_view text, long number);

// A message text with its one text: the first "%s" becomes the text and "%%" a percent
// sign; any other conversion stays as written (never used as a format string).
std::string FormatTextMessage(std::string_view text, std::string_view insert);
