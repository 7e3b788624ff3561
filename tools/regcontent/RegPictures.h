#pragma once

#include <string>

namespace regcontent {

// Draws the registration program's pictures into the folder as 24-bit BMPs: the side
// picture of each page subject, the wizard's buttons and the printed form's page with
// its marks, none with text in it, so that one picture serves every language. Also
// writes a contact sheet of them all (PNG) to `sheet`. False with the problem when a
// file cannot be written.
bool WriteRegistrationPictures(const std::string& folder, const std::string& sheet, std::string& problem);

} // namespace regcontent
