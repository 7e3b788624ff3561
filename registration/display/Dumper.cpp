/*
 * Turns a block of bytes into text rows and sends them line by line to the current displayer. That
 * displayer is either borrowed or owned: m_displayer is the one written to, while m_owned only
 * keeps an owned one alive, and both setters keep the two in step.
 */
#include "registration/display/Dumper.h"

#include "registration/display/Displayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr size_t kRowBytes = 10;
constexpr size_t kGapBefore = 5;

std::string Row(const uint8_t* bytes, size_t offset, size_t count)
{
    char cell[32];
    std::snprintf(cell, sizeof cell, "%4d   ", static_cast<int>(offset));
    std::string row = cell;
    for (size_t i = 0; i < count; ++i) {
        if (i == kGapBefore)
            row += "   ";
        // Bytes are unsigned: 0xFF is " ff", never a sign-extended "ffff".
        std::snprintf(cell, sizeof cell, "%3hx", static_cast<unsigned short>(bytes[offset + i]));
        row += cell;
    }
    row += "     ||  ";
    for (size_t i = 0; i < count; ++i) {
        if (i == kGapBefore)
            row += "   ";
        uint8_t b = bytes[offset + i];
        // Bytes from 128 up pass unchanged, so their look depends on the sink's character set.
        row += b < 32 || b == 127 ? '.' : static_cast<char>(b);
    }
    return row;
}

} // namespace

Dumper::~Dumper() = default;

void Dumper::SetDisplayer(Displayer* displayer)
{
    // Setting the owned displayer again must not delete it, or m_displayer would point at a
    // destroyed object.
    if (displayer != m_owned.get())
        m_owned.reset();
    m_displayer = displayer;
}

void Dumper::SetOwnedDisplayer(std::unique_ptr<Displayer> displayer)
{
    m_owned = std::move(displayer);
    m_displayer = m_owned.get();
}

void Dumper::Dump(std::string_view title, const uint8_t* bytes, size_t n, long stamp)
{
    if (!m_displayer)
        return;
    if (!title.empty()) {
        std::string line = "\r\n";
        line.append(title);
        line += ' ' + std::to_string(static_cast<long>(n)) + "  @ " + std::to_string(stamp);
        m_displayer->ShowText(line, false);
    }
    // This break ends the title, which was shown without one.
    m_displayer->ShowText("", true);
    if (!bytes)
        return;
    // For 23 bytes the offsets are 0, 10 and 20, and the last row takes min(10, 3) = 3 bytes.
    for (size_t offset = 0; offset < n; offset += kRowBytes)
        m_displayer->ShowText(Row(bytes, offset, std::min(kRowBytes, n - offset)), true);
}
