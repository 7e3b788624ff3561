#pragma once

#include <string_view>

// The modem result table. Looks for the verbose forms of the rows from the last up,
// then for the numeric forms, inside the reply's own bytes (the reply need not end in
// a 0). Gives the row's code and, in row, its number; -1 and -1 for no match.
int MatchResultCode(std::string_view reply, int& row);
// The verbose form of a row ("" out of range).
std::string_view ResultVerbose(int row);
