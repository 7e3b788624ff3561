#pragma once

#include <string>

// The setting of the registration profile (user root) that names the content folder, so
// that a copy started from elsewhere (reglaunch runs one from the data folder) finds it.
inline constexpr char kContentFolderSetting[] = "ContentPath";

// Where the registration programs' content is (page scripts, dialog layouts, bitmaps,
// the modem's tables): the folder the setting names, else "Registration" beside the
// running program.
std::string RegistrationContentFolder();

// The wizard's content: RegistrationContentFolder() when it holds the English page
// script; else "Registration" beside the program when that one does, which is then
// recorded in the setting, as an installer would; "" when neither does.
std::string FindRegistrationContent();

// Whether the folder holds the English page script.
bool IsRegistrationContent(const std::string& folder);
