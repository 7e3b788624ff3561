// zmrecords: inspects and repairs the game's record files (player files, "Options.sdb")
// with the engine's own record database code.
//
//   zmrecords list <file>                     each record: position, id, length
//   zmrecords dump <file> <id> [n]            the n-th record of the id (0 first) in hex
//   zmrecords set <file> <id> <data file>     the first record of the id gets the data
//                                             (made when missing); the file is created
//                                             when missing and replaced in one step,
//                                             under the writers' lock, so two tools
//                                             setting records at once lose none
#include "engine/core/DBRecord.h"
#include "engine/core/Database.h"
#include "platform/TextEncoding.h"
#include "tools/common/ToolSupport.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& message)
{
    std::fprintf(stderr, "zmrecords: %s\n", message.c_str());
    return 1;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: zmrecords list <file>\n"
                 "       zmrecords dump <file> <id> [n]\n"
                 "       zmrecords set <file> <id> <data file>\n");
    return 2;
}

std::string IdText(TypeCode id)
{
    std::string text(TypeCodeText(id).data(), 4);
    for (char& c : text) {
        if (!std::isprint(static_cast<unsigned char>(c)))
            c = '.';
    }
    return text;
}

// Loads the file; a damaged file still shows the records before the damage. What
// went wrong, when something did, in problem.
bool Load(SimpleDatabase& db, const std::string& path, bool missingIsEmpty, std::string& problem)
{
    ErrorCode err = db.Load();
    if (err == kErrFileNotFound && missingIsEmpty)
        return true;
    if (err) {
        problem = path + ": " + tools::OpenProblem(path, err) + " while loading; " + std::to_string(db.Count()) +
                  " records read before it";
        return false;
    }
    return true;
}

// Loads for reading: the records before any damage are still shown.
bool LoadToShow(SimpleDatabase& db, const std::string& path)
{
    std::string problem;
    if (Load(db, path, false, problem))
        return true;
    Fail(problem);
    return false;
}

// The engine's name of the file; false, having said so, for a name that is not UTF-8.
bool EnginePath(const std::string& path, std::string& out)
{
    std::string problem;
    if (tools::EnginePath(path, out, problem))
        return true;
    Fail(problem);
    return false;
}

int List(const std::string& path)
{
    std::string enginePath;
    if (!EnginePath(path, enginePath))
        return 1;
    SimpleDatabase db(enginePath.c_str());
    bool ok = LoadToShow(db, path);
    int index = 0;
    for (LLObj* node = db.Records().Head(); node; node = node->Next(), ++index) {
        auto* record = static_cast<DBRecord*>(node->Item());
        std::printf("%3d  '%s'  %u\n", index, IdText(record->GetId()).c_str(), record->GetLength());
    }
    return ok ? 0 : 1;
}

int Dump(const std::string& path, TypeCode id, uint32_t n)
{
    std::string enginePath;
    if (!EnginePath(path, enginePath))
        return 1;
    SimpleDatabase db(enginePath.c_str());
    bool ok = LoadToShow(db, path);
    DBRecord* record = nullptr;
    if (db.FindRecordNth(n, id, record))
        return Fail("no record '" + IdText(id) + "' number " + std::to_string(n));
    const uint8_t* data = record->GetData();
    for (uint32_t at = 0; at < record->GetLength(); at += 16) {
        std::printf("%08x ", at);
        std::string ascii;
        for (uint32_t i = at; i < at + 16; ++i) {
            if (i < record->GetLength()) {
                std::printf(" %02x", data[i]);
                ascii += std::isprint(data[i]) ? static_cast<char>(data[i]) : '.';
            } else {
                std::printf("   ");
            }
        }
        std::printf("  |%s|\n", ascii.c_str());
    }
    return ok ? 0 : 1;
}

int Set(const std::string& path, TypeCode id, const std::string& dataPath)
{
    std::string data, problem;
    if (!tools::ReadWholeFile(dataPath, data, problem))
        return Fail("cannot read " + problem);
    std::string enginePath;
    if (!EnginePath(path, enginePath))
        return 1;
    SimpleDatabase db(enginePath.c_str());
    // Held from the load to the save: another writer's records are never saved over.
    ErrorCode locked = db.Lock();
    if (locked && locked != kErrPathNotFound)
        return Fail("cannot lock " + path + " for writing: " + tools::ErrorText(locked));
    if (!Load(db, path, true, problem))
        return Fail(problem + "; not written, as saving would drop what could not be read");
    if (ErrorCode err = db.SetRecord(id, data.data(), static_cast<uint32_t>(data.size())))
        return Fail("cannot set the record: " + tools::ErrorText(err));
    if (ErrorCode err = db.Save(false))
        return Fail("cannot save " + path + ": " + tools::ErrorText(err));
    return 0;
}

int Main(const std::vector<std::string>& args)
{
    if (args.empty())
        return Usage();
    TypeCode id = 0;
    if (args[0] == "list" && args.size() == 2)
        return List(args[1]);
    if (args[0] == "dump" && (args.size() == 3 || args.size() == 4)) {
        if (!tools::ParseTypeCode(args[2], id))
            return Fail("an id has one to four letters: " + args[2]);
        uint32_t n = args.size() == 4 ? static_cast<uint32_t>(std::strtoul(args[3].c_str(), nullptr, 10)) : 0;
        return Dump(args[1], id, n);
    }
    if (args[0] == "set" && args.size() == 4) {
        if (!tools::ParseTypeCode(args[2], id))
            return Fail("an id has one to four letters: " + args[2]);
        return Set(args[1], id, args[3]);
    }
    return Usage();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return tools::RunTool("zmrecords", [&] { return Main(args); });
}
