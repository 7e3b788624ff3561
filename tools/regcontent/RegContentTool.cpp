// zmregcontent: lays out the registration program's content folder from its sources:
// the page scripts (the English one and the tagged stand-ins of the other languages),
// the dialog layouts with their language stand-ins, and the placeholder bitmaps.
#include "tools/regcontent/LanguageStandIns.h"
#include "tools/regcontent/PlaceholderBitmaps.h"
#include "tools/common/ToolSupport.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Language {
    const char* code;
    int offset;
};
// The languages with stand-ins, and their dialog offsets (index x 200).
constexpr Language kStandIns[] = {{"FR", 200}, {"DE", 600}, {"IT", 800}, {"ES", 1600}};

bool Read(const std::filesystem::path& path, std::string& text)
{
    std::string problem;
    return tools::ReadWholeFile(path, text, problem);
}

bool Write(const std::filesystem::path& path, const std::string& text, std::string& problem)
{
    return tools::ReplaceFileWith(path, text, problem);
}

int Fail(const std::string& problem)
{
    std::fprintf(stderr, "zmregcontent: %s\n", problem.c_str());
    return 1;
}

int Run(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zmregcontent <content/Registration> <output folder>\n");
        return 2;
    }
    const std::filesystem::path source = argv[1];
    const std::filesystem::path output = argv[2];
    std::error_code error;
    // The sources first, before anything is made.
    std::string script;
    std::string layouts;
    if (!std::filesystem::is_directory(source, error))
        return Fail(source.string() + ": no such folder");
    if (!Read(source / "PAGESEN.txt", script) || !Read(source / "Dialogs.txt", layouts))
        return Fail("PAGESEN.txt or Dialogs.txt is missing in " + source.string());
    std::filesystem::create_directories(output / "Bitmaps", error);
    if (error)
        return Fail("cannot make " + output.string() + ": " + error.message());

    std::string problem;
    for (const auto& entry : std::filesystem::directory_iterator(source, error)) {
        if (!entry.is_regular_file() || entry.path().filename() == "Dialogs.txt")
            continue;
        std::string bytes;
        if (!tools::ReadWholeFile(entry.path(), bytes, problem) ||
            !Write(output / entry.path().filename(), bytes, problem))
            return Fail("cannot copy " + problem);
    }
    if (error)
        return Fail("cannot list " + source.string() + ": " + error.message());

    for (const Language& language : kStandIns) {
        const std::filesystem::path name = std::string("PAGES") + language.code + ".txt";
        // A real translation in the sources wins over the stand-in.
        if (!std::filesystem::exists(source / name) &&
            !Write(output / name, regcontent::TagPageScript(script, language.code), problem))
            return Fail(problem);
        layouts = regcontent::AddDialogStandIns(layouts, language.code, language.offset);
    }
    if (!Write(output / "Dialogs.txt", layouts, problem))
        return Fail(problem);

    if (!regcontent::WritePlaceholderBitmaps((output / "Bitmaps").string(), problem))
        return Fail(problem);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return tools::RunTool("zmregcontent", [&] { return Run(argc, argv); });
}
