#pragma once

#include <string>
#include <vector>

// Fonts of this process only, through fontconfig's application fonts: a toolkit that
// reads fontconfig afterwards finds them like installed ones, and nothing outside the
// process sees them.
namespace platform {

// Whether a font of the family (exact name, any letter case) is known to fontconfig.
bool FontFamilyPresent(const std::string& familyUtf8);
// Adds the font file; false when fontconfig does not take it.
bool AddApplicationFont(const std::string& pathUtf8);
// Takes back one file added here, keeping the others.
void RemoveApplicationFont(const std::string& pathUtf8);
// The files added here and not removed.
std::vector<std::string> ApplicationFontFiles();

// A new folder only this user can enter, under $XDG_RUNTIME_DIR (else the temporary
// folder), named from the prefix and random characters; "" when it cannot be made.
std::string MakePrivateFolder(const std::string& prefix);
// Removes the folder when it is empty.
void RemoveEmptyFolder(const std::string& pathUtf8);

} // namespace platform
