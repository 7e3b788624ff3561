/*
 * Translates a modem reply, in words or digits, into a result code by searching it for the texts
 * of a table.
 */
#include "registration/modem/HayesResults.h"

#include <iterator>

namespace {

struct ResultRow {
    std::string_view verbose;
    std::string_view numeric;
    int code;
};

// Order matters, as rows are searched from the last. Plain "CONNECT" is part of the longer ones
// and must stand before them: "CONNECT 2400" gives 10, while the unlisted "CONNECT 9600" falls to
// 99.
constexpr ResultRow kResults[] = {
    {"\r\nOK\r\n", "\r0\r", 0},
    {"CONNECT", "\r99\r", 99},
    {"\r\nCONNECT\r\n", "\r1\r", 1},
    {"\r\nRING\r\n", "\r2\r", 2},
    {"\r\nNO CARRIER\r\n", "\r3\r", 3},
    {"\r\nERROR\r\n", "\r4\r", 4},
    {"\r\nCONNECT 1200\r\n", "\r5\r", 5},
    {"\r\nNO DIAL TONE\r\n", "\r6\r", 6},
    {"\r\nNO DIALTONE\r\n", "\r6\r", 6},
    {"\r\nBUSY\r\n", "\r7\r", 7},
    {"\r\nNO ANSWER\r\n", "\r8\r", 8},
    {"JUNK", "JUNK", 0},
    {"\r\nCONNECT 2400\r\n", "\r10\r", 10},
    {"\r\nCONNECT FAST\r\n", "\r50\r", 50},
    {"\r\nRRING\r\n", "\r52\r", 52},
};
constexpr int kRows = static_cast<int>(std::size(kResults));

} // namespace

std::string_view ResultVerbose(int row)
{
    return row >= 0 && row < kRows ? kResults[row].verbose : std::string_view{};
}

int MatchResultCode(std::string_view reply, int& row)
{
    for (int r = kRows - 1; r >= 0; --r)
        if (reply.find(kResults[r].verbose) != std::string_view::npos) {
            row = r;
            return kResults[r].code;
        }
    // Digits count only when no words matched. The CRs on both sides keep 1 from matching inside
    // 10.
    for (int r = kRows - 1; r >= 0; --r)
        if (reply.find(kResults[r].numeric) != std::string_view::npos) {
            row = r;
            return kResults[r].code;
        }
    row = -1;
    return -1;
}
