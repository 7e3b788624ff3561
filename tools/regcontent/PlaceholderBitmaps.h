#pragma once

#include <string>

namespace regcontent {

// Writes the wizard's pictures as labelled placeholders, 24-bit BMP files named
// "<name>.bmp" in the folder: the page pictures INIT, WELC, DATA and THNK, the white
// backdrop WHITE, the up ("U") and down ("D") pictures of the bitmap buttons NEXT, BACK
// and DONE, and the print view's picture 2027. False, with the reason, when a file
// cannot be written.
bool WritePlaceholderBitmaps(const std::string& folder, std::string& problem);

} // namespace regcontent
