// zmregcontent: lays out the registration program's content folder from its sources:
// the English page script and dialog layouts, the other languages' page scripts and
// dialogs made from them with the texts of Translations/<code>.txt, and the bitmaps.
// "zmregcontent --catalogue <content/Registration>" prints a catalogue to begin a new
// language from.
#include "tools/regcontent/Translations.h"
#include "tools/regcontent/RegPictures.h"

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
// The translated languages, and their dialog offsets (index x 200).
constexpr Language kTranslated[] = {{"FR", 200}, {"DE", 600}, {"IT", 800}, {"ES", 1600}};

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
    std::string script;
    std::string layouts;
    if (argc == 3 && std::string(argv[1]) == "--catalogue") {
        if (!Read(std::filesystem::path(argv[2]) / "PAGESEN.txt", script) ||
            !Read(std::filesystem::path(argv[2]) / "Dialogs.txt", layouts))
            return Fail(std::string("PAGESEN.txt or Dialogs.txt is missing in ") + argv[2]);
        std::fputs(regcontent::CatalogueSkeleton(script, layouts).c_str(), stdout);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: zmregcontent <content/Registration> <output folder>\n"
                             "       zmregcontent --catalogue <content/Registration>\n");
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

    if (!Read(source / "PAGESEN.txt", script) || !Read(source / "Dialogs.txt", layouts))
        return Fail("PAGESEN.txt or Dialogs.txt is missing in " + source.string());
    std::string allLayouts = layouts;
    for (const Language& language : kTranslated) {
        const std::filesystem::path catalogueFile = source / "Translations" / (std::string(language.code) + ".txt");
        std::string text;
        if (!Read(catalogueFile, text))
            return Fail("cannot read " + catalogueFile.string());
        regcontent::Catalogue catalogue;
        std::string problem;
        std::string translatedScript;
        std::string translatedDialogs;
        if (!regcontent::ReadCatalogue(text, catalogueFile.string(), catalogue, problem) ||
            !regcontent::TranslateContent(script, layouts, language.offset, catalogue, translatedScript,
                                          translatedDialogs, problem))
            return Fail(catalogueFile.string() + ": " + problem);
        const std::filesystem::path name = std::string("PAGES") + language.code + ".txt";
        if (!Write(output / name, translatedScript))
            return Fail("cannot write " + (output / name).string());
        allLayouts += "\n# " + std::string(language.code) + ", made from Translations/" + language.code + ".txt\n" +
                      translatedDialogs;
    }
    if (!Write(output / "Dialogs.txt", allLayouts))
        return Fail("cannot write the dialogs");

    std::string problem;
    if (!regcontent::WriteRegistrationPictures((output / "Bitmaps").string(), (output / "ContactSheet.png").string(),
                                               problem))
        return Fail(problem);
    return 0;
}
