// zmregcontent: lays out the registration program's content folder from its sources:
// the page scripts (the English one and the tagged stand-ins of the other languages),
// the dialog layouts with their language stand-ins, and the placeholder bitmaps.
#include "tools/regcontent/LanguageStandIns.h"
#include "tools/regcontent/PlaceholderBitmaps.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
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
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

bool Write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

int Fail(const std::string& problem)
{
    std::fprintf(stderr, "zmregcontent: %s\n", problem.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zmregcontent <content/Registration> <output folder>\n");
        return 2;
    }
    const std::filesystem::path source = argv[1];
    const std::filesystem::path output = argv[2];
    std::error_code error;
    std::filesystem::create_directories(output / "Bitmaps", error);
    if (error)
        return Fail("cannot make " + output.string() + ": " + error.message());

    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        if (entry.is_regular_file() && entry.path().filename() != "Dialogs.txt")
            std::filesystem::copy_file(entry.path(), output / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing, error);
        if (error)
            return Fail("cannot copy " + entry.path().string() + ": " + error.message());
    }

    std::string script;
    std::string layouts;
    if (!Read(source / "PAGESEN.txt", script) || !Read(source / "Dialogs.txt", layouts))
        return Fail("PAGESEN.txt or Dialogs.txt is missing in " + source.string());
    for (const Language& language : kStandIns) {
        const std::filesystem::path name = std::string("PAGES") + language.code + ".txt";
        // A real translation in the sources wins over the stand-in.
        if (!std::filesystem::exists(source / name) &&
            !Write(output / name, regcontent::TagPageScript(script, language.code)))
            return Fail("cannot write " + (output / name).string());
        layouts = regcontent::AddDialogStandIns(layouts, language.code, language.offset);
    }
    if (!Write(output / "Dialogs.txt", layouts))
        return Fail("cannot write the dialogs");

    std::string problem;
    if (!regcontent::WritePlaceholderBitmaps((output / "Bitmaps").string(), problem))
        return Fail(problem);
    return 0;
}
