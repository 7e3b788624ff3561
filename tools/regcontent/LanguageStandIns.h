#pragma once

#include <string>

namespace regcontent {

// The page script with every text the owner sees (window and page titles, captions,
// button and box labels, list entries) tagged "[XX] " for the language code. What the
// program reads back stays as it is: values after '^', codes, numbers, the language
// list's entries, addresses and comments.
std::string TagPageScript(const std::string& script, const std::string& code);

// The dialog layouts with tagged copies of the language-dependent dialogs for the
// language, numbered with its offset, appended; a dialog whose number the layouts
// already hold is left to that one.
std::string AddDialogStandIns(const std::string& layouts, const std::string& code, int offset);

} // namespace regcontent
