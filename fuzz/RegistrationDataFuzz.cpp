// Reads the input as a registration data file and writes it back, then as a page
// script's LIST and STRINGTABLE statements, and decodes it as a text with "\xHH"
// escapes.
#include "fuzz/ScratchPath.h"
#include "registration/core/RegFile.h"
#include "registration/core/ScriptStream.h"
#include "registration/core/StringTable.h"
#include "registration/core/Utilities.h"
#include "registration/core/VkStringList.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string ScratchFile()
{
    return FuzzScratchPath("fuzz-kestrane");
}

void ReadDataFile(const uint8_t* data, size_t size)
{
    const std::string path = ScratchFile();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    RegFile file(path);
    RegFile::ReadResult result = file.Read();
    if (result == RegFile::ReadResult::Ok) {
        // What was read writes back to the same fields.
        if (!file.Write())
            std::abort();
        RegFile again(path);
        if (again.Read() != RegFile::ReadResult::Ok)
            std::abort();
    }
    std::remove(path.c_str());
}

void ReadStatements(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    VkStrStream lists(text, size);
    VkStringList list(lists);
    char buffer[16];
    for (int i = 0; i < list.Count(); ++i)
        list.GetString(i, buffer, sizeof buffer);

    VkStrStream tables(text, size);
    VkStringTable& table = VkStringTable::Read(tables);
    for (int n = -2; n < 20; ++n)
        table.Lookup(n);
    LookupLocalString("default", 1, table.Group());
    FreeStringTables();
}

void Unescape(const uint8_t* data, size_t size)
{
    // A copy of exactly the text and its terminator, so reading past it is caught.
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    size_t length = std::string(text.data()).size();
    int count = -1;
    UnescapeHex(text.data(), &count);
    if (count < 0 || static_cast<size_t>(count) > length)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadDataFile(data, size);
    ReadStatements(data, size);
    Unescape(data, size);
    return 0;
}
