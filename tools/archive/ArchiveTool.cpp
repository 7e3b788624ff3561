// zmarchive: builds, lists and unpacks the game's resource archives with the engine's
// own Library code.
//
//   zmarchive create <archive> <folder>... [--value N]
//       a new archive from folders laid out by type (their entries together; two
//       folders giving the same entry is an error): each sub-folder is named for a
//       resource type ("TEXT", "STR#"; a name shorter than four letters is filled with
//       blanks) and each file in it becomes an entry of that name, in name order.
//       In "STR#", a file whose name ends in ".txt" is a string-list source: quoted
//       items separated by commas or one to a line, compiled into the list's block and
//       stored under its name without ".txt" ("Pimsy.str.txt" gives "Pimsy.str"). Its
//       LF line ends are read as CR LF. In line form the list ends at the first line
//       without an item (a blank line or a line holding only a comment).
//   zmarchive list <archive>
//       each type's entries: type, size in bytes, name
//   zmarchive extract <archive> <type> <name> <output file>
//   zmarchive unpack <archive> <folder>
//       every entry into <folder>/<type>/<name>, the layout create reads
#include "engine/core/File.h"
#include "engine/core/LinkedIntList.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/String.h"
#include "engine/core/StringList.h"
#include "engine/core/TextCompare.h"
#include "platform/TextEncoding.h"
#include "tools/common/ToolSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& message)
{
    std::fprintf(stderr, "zmarchive: %s\n", message.c_str());
    return 1;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: zmarchive create <archive> <folder>... [--value N]\n"
                 "       zmarchive list <archive>\n"
                 "       zmarchive extract <archive> <type> <name> <output file>\n"
                 "       zmarchive unpack <archive> <folder>\n");
    return 2;
}

// The engine's text for a path given in UTF-8, kept whatever its script.
std::string EnginePath(const fs::path& path)
{
    return platform::Utf8ToCp1252Escaped(path.string());
}

// The engine's text for a type or entry name given in UTF-8; false when the archive
// cannot hold one of its characters, so that a name is refused rather than changed.
bool EngineName(const std::string& utf8, std::string& out)
{
    return tools::EngineText(utf8, out);
}

// The type's letters without the blanks that fill a short one.
std::string TypeText(TypeCode type)
{
    std::string text(TypeCodeText(type).data(), 4);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string ErrorText(ErrorCode err)
{
    return tools::ErrorText(err);
}

// What create stores for a source file: its bytes under its own name.
struct Source {
    std::string name;  // Windows-1252
    std::string bytes;
};

// Lone LF line ends become CR LF, the line end the engine's line readers know.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

bool PrepareSource(TypeCode type, const fs::path& path, Source& source, std::string& problem)
{
    if (!EngineName(path.filename().string(), source.name)) {
        problem = path.string() + ": the name holds characters that an archive cannot hold";
        return false;
    }
    if (!tools::ReadWholeFile(path, source.bytes, problem)) {
        problem = "cannot read " + problem;
        return false;
    }
    if (type == StringList::kType && EndsWithNoCase(source.name.data(), source.name.size(), ".txt", 4)) {
        source.name.resize(source.name.size() - 4);
        std::string text = WithCrLf(source.bytes);
        std::vector<uint8_t> block;
        CompileStringListBlock(text.data(), static_cast<uint32_t>(text.size()), block);
        source.bytes.assign(block.begin(), block.end());
    }
    return true;
}

// Adds the type folders' files to the open library; the problem when one fails.
bool AddFolders(Library& library, const std::vector<fs::path>& typeFolders, std::string& problem)
{
    for (const fs::path& typeFolder : typeFolders) {
        TypeCode type = 0;
        std::string typeName;
        if (!EngineName(typeFolder.filename().string(), typeName) || !tools::ParseTypeCode(typeName, type)) {
            problem = "folder " + typeFolder.string() + " does not name a type of one to four letters";
            return false;
        }
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(typeFolder)) {
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            Source source;
            if (!PrepareSource(type, file, source, problem))
                return false;
            if (source.name.empty() || source.name.size() > Library::kMaxNameLength) {
                problem = "the name of " + file.string() + " is not 1 to 255 characters";
                return false;
            }
            if (library.Has(type, source.name.c_str())) {
                problem = file.string() + " names an entry that another folder already gives";
                return false;
            }
            if (ErrorCode err = library.Add(type, source.name.c_str(), static_cast<uint32_t>(source.bytes.size()),
                                            source.bytes.data())) {
                problem = "cannot add " + file.string() + ": " + ErrorText(err);
                return false;
            }
        }
    }
    return true;
}

// The archive is built under a new name beside it and renamed over the old one only
// when complete: a failure (an unreadable source, a bad type folder, a full disk)
// leaves the old archive as it was and no partial one.
int Create(const std::string& archivePath, const std::vector<fs::path>& folders, uint16_t value)
{
    // Every folder's type folders together, by type name and then in the order the
    // folders were given, so that the same folders give the same bytes.
    std::vector<fs::path> typeFolders;
    for (const fs::path& folder : folders) {
        if (!fs::is_directory(folder))
            return Fail(folder.string() + " is not a folder");
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.is_directory() && entry.path().filename().string()[0] != '.')
                typeFolders.push_back(entry.path());
        }
    }
    std::stable_sort(typeFolders.begin(), typeFolders.end(),
                     [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });

    platform::ReplacingFile replacing;
    std::string problem;
    if (!replacing.Reserve(archivePath, platform::FileAccessFor::AsBefore, problem))
        return Fail(problem);
    const fs::path temp = replacing.TempPath();
    bool built = false;
    {
        Library library(EnginePath(temp).c_str());
        if (ErrorCode err = library.Create(value))
            problem = "cannot create " + temp.string() + ": " + ErrorText(err);
        else if (ErrorCode err = library.Open())
            problem = "cannot open " + temp.string() + ": " + ErrorText(err);
        else if (AddFolders(library, typeFolders, problem)) {
            if (ErrorCode err = library.Close())
                problem = "cannot close " + temp.string() + ": " + ErrorText(err);
            else
                built = true;
        }
    }
    if (!built)
        return Fail(problem + "; " + archivePath + " was left as it was");
    if (!replacing.Commit(problem))
        return Fail(problem);
    return 0;
}

struct Listed {
    TypeCode type;
    std::string name;  // Windows-1252
    uint32_t size;
};

bool ListEntries(Library& library, std::vector<Listed>& out)
{
    LinkedIntOrderedList types([](const int32_t* a, const int32_t* b) {
        return static_cast<uint32_t>(*a) <= static_cast<uint32_t>(*b);
    });
    if (library.GetTypes(types))
        return false;
    for (IntIterator t(types); t.More(); t.Next()) {
        TypeCode type = static_cast<TypeCode>(t.Value());
        LinkedOrderedList names(true, CompareNamesCollated);
        if (library.GetNames(type, names))
            return false;
        for (Iterator n(names); n.More(); n.Next()) {
            const String* name = n.ItemAs<String>();
            uint32_t size = 0;
            library.Find(type, name->CStr(), &size, nullptr);
            out.push_back({type, std::string(name->CStr(), name->Length()), size});
        }
    }
    return true;
}

int OpenForReading(Library& library, const std::string& archivePath)
{
    if (ErrorCode err = library.Open())
        return Fail("cannot open " + archivePath + ": " + tools::OpenProblem(archivePath, err));
    return 0;
}

int OpenAndList(Library& library, const std::string& archivePath, std::vector<Listed>& entries)
{
    if (int failed = OpenForReading(library, archivePath))
        return failed;
    if (!ListEntries(library, entries))
        return Fail("cannot list " + archivePath);
    return 0;
}

int List(const std::string& archivePath)
{
    Library library(EnginePath(archivePath).c_str());
    std::vector<Listed> entries;
    if (int failed = OpenAndList(library, archivePath, entries))
        return failed;
    for (const Listed& e : entries) {
        // In UTF-8 like the names, so that a type shown here can be typed back into extract.
        std::string type = TypeText(e.type);
        std::string column = platform::Cp1252ToUtf8(type) + std::string(4 - type.size(), ' ');
        std::printf("%s %10u %s\n", column.c_str(), e.size, platform::Cp1252ToUtf8(e.name).c_str());
    }
    return 0;
}

int ExtractOne(Library& library, TypeCode type, const std::string& name, const fs::path& output)
{
    uint32_t size = 0;
    if (ErrorCode err = library.Find(type, name.c_str(), &size, nullptr))
        return Fail("no entry " + TypeText(type) + " " + platform::Cp1252ToUtf8(name) + ": " + ErrorText(err));
    std::vector<uint8_t> data(size);
    if (ErrorCode err = library.Read(type, name.c_str(), size, data.data()))
        return Fail("cannot read " + platform::Cp1252ToUtf8(name) + ": " + ErrorText(err));
    std::string problem;
    if (!tools::ReplaceFileWith(output, data.data(), data.size(), problem))
        return Fail(problem);
    return 0;
}

int Extract(const std::string& archivePath, const std::string& typeText, const std::string& name,
            const std::string& output)
{
    TypeCode type = 0;
    std::string typeName, entryName;
    if (!EngineName(typeText, typeName) || !tools::ParseTypeCode(typeName, type))
        return Fail("a type has one to four letters: " + typeText);
    if (!EngineName(name, entryName))
        return Fail("no entry can be named " + name + ": an archive cannot hold its characters");
    Library library(EnginePath(archivePath).c_str());
    if (int failed = OpenForReading(library, archivePath))
        return failed;
    return ExtractOne(library, type, entryName, output);
}

// The archive is outside data: every type and name must stay one entry inside the
// folder (no "..", "/" or empty name), checked before anything is written, and no
// symbolic link in the folder is followed.
int Unpack(const std::string& archivePath, const fs::path& folder)
{
    Library library(EnginePath(archivePath).c_str());
    std::vector<Listed> entries;
    if (int failed = OpenAndList(library, archivePath, entries))
        return failed;
    for (const Listed& e : entries) {
        std::string type = platform::Cp1252ToUtf8(TypeText(e.type));
        std::string name = platform::Cp1252ToUtf8(e.name);
        if (!tools::IsSafeLeafName(type) || !tools::IsSafeLeafName(name))
            return Fail(archivePath + ": refused: the entry \"" + type + "\" \"" + name +
                        "\" would be written outside " + folder.string() + "; nothing was unpacked");
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return Fail("cannot make " + folder.string() + ": " + error.message());
    for (const Listed& e : entries) {
        fs::path typeFolder = folder / platform::Cp1252ToUtf8(TypeText(e.type));
        if (!fs::exists(fs::symlink_status(typeFolder, error)))
            fs::create_directory(typeFolder, error);
        // A symbolic link, even to a folder, is not a folder here: it is never followed.
        if (error || !fs::is_directory(fs::symlink_status(typeFolder, error)))
            return Fail("cannot unpack into " + typeFolder.string() + ": not a folder (links are not followed)");
        if (int failed = ExtractOne(library, e.type, e.name, typeFolder / platform::Cp1252ToUtf8(e.name)))
            return failed;
    }
    return 0;
}

int Main(const std::vector<std::string>& args)
{
    if (args.empty())
        return Usage();
    const std::string& command = args[0];
    std::string engine, problem;
    if (args.size() >= 2 && !tools::EnginePath(args[1], engine, problem))
        return Fail(problem);
    if (command == "create" && args.size() >= 3) {
        unsigned long value = 0;
        std::vector<fs::path> folders;
        for (size_t i = 2; i < args.size(); ++i) {
            if (args[i] == "--value") {
                if (++i == args.size())
                    return Usage();
                value = std::strtoul(args[i].c_str(), nullptr, 0);
                if (value > 0xFFFF)
                    return Fail("the value is a 16-bit number");
            } else {
                folders.emplace_back(args[i]);
            }
        }
        if (folders.empty())
            return Usage();
        return Create(args[1], folders, static_cast<uint16_t>(value));
    }
    if (command == "list" && args.size() == 2)
        return List(args[1]);
    if (command == "extract" && args.size() == 5)
        return Extract(args[1], args[2], args[3], args[4]);
    if (command == "unpack" && args.size() == 3)
        return Unpack(args[1], args[2]);
    return Usage();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return tools::RunTool("zmarchive", [&] { return Main(args); });
}
