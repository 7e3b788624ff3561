#pragma once

#include "platform/ProgramFile.h"
#include "registration/core/ScriptStream.h"
#include "registration/core/StringTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

// Registers the message tables of the built page script of a language ("FR", "DE"...),
// as the wizard does when it reads that script.
inline void ReadBuiltMessageTables(const std::string& language)
{
    const std::string program = platform::ProgramFilePath();
    const std::string path = program.substr(0, program.rfind('/')) + "/Registration/PAGES" + language + ".txt";
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    VkStrStream in(script.data(), script.size());
    std::string keyword;
    while (in >> keyword) {
        if (keyword == ">STRINGTABLE")
            VkStringTable::Read(in);
        else
            SkipRestOfLine(in);
    }
}
