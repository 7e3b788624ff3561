/*
 * Paints simple labelled pictures from a fixed table and saves each one as an uncompressed BMP.
 * For every table row a canvas of the row's size is made, painted with a gradient, a frame and a
 * caption, turned into file bytes in memory, and then written under the row's name. Nothing is
 * shared between rows, so the table can grow or be reordered without touching the drawing code.
 */
#include "tools/regcontent/PlaceholderBitmaps.h"

#include "platform/ByteOrder.h"
#include "platform/Canvas.h"
#include "tools/common/ToolSupport.h"

#include <vector>

namespace regcontent {

namespace {

struct Picture {
    // The name becomes the file name before ".bmp"; the label is only painted. An empty label
    // leaves the plain gradient.
    const char* name;
    const char* label;
    int width;
    int height;
    platform::CanvasColor top;
    platform::CanvasColor bottom;
};

constexpr int kBannerWidth = 170;
constexpr int kBannerHeight = 350;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 26;
constexpr int kPrintViewWidth = 582;
constexpr int kPrintViewHeight = 529;
constexpr platform::CanvasColor kSky{0.55, 0.75, 0.95};
constexpr platform::CanvasColor kNight{0.10, 0.20, 0.45};
constexpr platform::CanvasColor kLeaf{0.55, 0.85, 0.55};
constexpr platform::CanvasColor kSun{0.98, 0.85, 0.40};
constexpr platform::CanvasColor kWhite{1, 1, 1};
constexpr platform::CanvasColor kButtonUp{0.85, 0.88, 0.95};
constexpr platform::CanvasColor kButtonDown{0.45, 0.55, 0.75};

// The up and down pictures of a button differ only in their top colour. WHITE has the same colour
// at both ends, so its gradient comes out flat.
const Picture kPictures[] = {
    {"INIT", "INIT", kBannerWidth, kBannerHeight, kSky, kNight},
    {"WELC", "WELCOME", kBannerWidth, kBannerHeight, kSun, kSky},
    {"DATA", "DATA", kBannerWidth, kBannerHeight, kLeaf, kNight},
    {"THNK", "THANK YOU", kBannerWidth, kBannerHeight, kSun, kLeaf},
    {"WHITE", "", 32, 32, kWhite, kWhite},
    {"NEXTU", "Next", kButtonWidth, kButtonHeight, kWhite, kButtonUp},
    {"NEXTD", "Next", kButtonWidth, kButtonHeight, kButtonDown, kButtonUp},
    {"BACKU", "Back", kButtonWidth, kButtonHeight, kWhite, kButtonUp},
    {"BACKD", "Back", kButtonWidth, kButtonHeight, kButtonDown, kButtonUp},
    {"DONEU", "Done", kButtonWidth, kButtonHeight, kWhite, kButtonUp},
    {"DONED", "Done", kButtonWidth, kButtonHeight, kButtonDown, kButtonUp},
    {"2027", "REGISTRATION FORM", kPrintViewWidth, kPrintViewHeight, kWhite, kSky},
};

void Draw(platform::Canvas& canvas, const Picture& picture)
{
    canvas.RoundedRect(0, 0, picture.width, picture.height, 0);
    canvas.SetLinearGradient(0, 0, 0, picture.height, picture.top, picture.bottom);
    canvas.Fill();
    // The background is already filled here, so an unlabelled picture is complete without frame or
    // text.
    if (*picture.label == '\0')
        return;
    canvas.RoundedRect(1.5, 1.5, picture.width - 3, picture.height - 3, 4);
    canvas.SetColor({0.15, 0.15, 0.25});
    canvas.Stroke(1.5);
    const double size = picture.height > 100 ? 18 : 12;
    canvas.SetColor({0.1, 0.1, 0.2});
    // The text is placed a third of its size below the middle to look centred: a button 26 high
    // uses size 12, giving y = 13 + 4 = 17.
    canvas.Text(picture.width / 2.0, picture.height / 2.0 + size / 3, picture.label, size, true, true);
}

// A bottom-up 24-bit BMP with a 40-byte header.
std::vector<uint8_t> BmpBytes(const platform::Canvas& canvas)
{
    const int width = canvas.Width();
    const int height = canvas.Height();
    // BMP rows are padded to a multiple of four bytes: 170 pixels take 510 bytes and are stored in
    // 512.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(height);
    // Everything starts as zero, so the padding and the header fields not set below, such as the
    // compression, need no writes.
    std::vector<uint8_t> bytes(54 + pixelBytes, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    WriteLE32(&bytes[2], static_cast<uint32_t>(bytes.size()));
    WriteLE32(&bytes[10], 54);
    WriteLE32(&bytes[14], 40);
    WriteLE32(&bytes[18], static_cast<uint32_t>(width));
    WriteLE32(&bytes[22], static_cast<uint32_t>(height));
    WriteLE16(&bytes[26], 1);
    WriteLE16(&bytes[28], 24);
    WriteLE32(&bytes[34], pixelBytes);
    for (int y = 0; y < height; ++y) {
        // A positive height means the last row is stored first, so canvas row 0 goes to the end of
        // the file.
        uint8_t* row = &bytes[54 + rowBytes * static_cast<uint32_t>(height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            const platform::CanvasPixel pixel = canvas.Pixel(x, y);
            row[x * 3] = pixel.blue;
            row[x * 3 + 1] = pixel.green;
            row[x * 3 + 2] = pixel.red;
        }
    }
    return bytes;
}

} // namespace

// Stops at the first file that fails, with the reason in problem; files written before it stay.
bool WritePlaceholderBitmaps(const std::string& folder, std::string& problem)
{
    for (const Picture& picture : kPictures) {
        platform::Canvas canvas(picture.width, picture.height);
        Draw(canvas, picture);
        const std::vector<uint8_t> bytes = BmpBytes(canvas);
        const std::string path = folder + "/" + picture.name + ".bmp";
        if (!tools::ReplaceFileWith(path, bytes, problem))
            return false;
    }
    return true;
}

} // namespace regcontent
