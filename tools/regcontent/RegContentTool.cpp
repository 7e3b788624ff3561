// zmregcontent: lays out the registration program's content folder from its sources:
// the English page script and dialog layouts, the other languages' page scripts and
// dialogs made from them with the texts of Translations/<code>.txt, and the bitmaps.
// "zmregcontent --catalogue <content/Registration>" prints a catalogue to begin a new
// language from.
#include "tools/regcontent/RegPictures.h"
#include "tools/regcontent/Translations.h"
#include "tools/common/ToolSupport.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The code picks the catalogue Translations/<code>.txt and the output script PAGES<code>.txt; the
// offset is handed to TranslateContent. The order of the table is the order in which the dialogs
// are appended.
struct Language {
    const char* code;
    int offset;
};
// The translated languages, and their dialog offsets (index x 200).
constexpr Language kTranslated[] = {{"FR", 200}, {"DE", 600}, {"IT", 800}, {"ES", 1600}};

// The detailed reason is dropped, so callers word their own message.
bool Read(const std::filesystem::path& path, std::string& text)
{
    std::string problem;
    return tools::ReadWholeFile(path, text, problem);
}

bool Write(const std::filesystem::path& path, const std::string& text, std::string& problem)
{
    return tools::ReplaceFileWith(path, text, problem);
}

// Returns the exit code as well as printing, so that Run can leave with "return Fail(...)". Wrong
// usage gives 2 instead.
int Fail(const std::string& problem)
{
    std::fprintf(stderr, "zmregcontent: %s\n", problem.c_str());
    return 1;
}

// Works in a fixed order: check and read the sources, copy them, translate each language, write
// the joined dialogs, then draw the pictures. The first failure ends the run, and output written
// up to then stays in place.
int Run(int argc, char** argv)
{
    std::string script;
    std::string layouts;
    // Both modes take exactly three arguments, so this test has to come first, or "--catalogue"
    // would be taken for the source folder.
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
    // The sources first, before anything is made.
    if (!std::filesystem::is_directory(source, error))
        return Fail(source.string() + ": no such folder");
    if (!Read(source / "PAGESEN.txt", script) || !Read(source / "Dialogs.txt", layouts))
        return Fail("PAGESEN.txt or Dialogs.txt is missing in " + source.string());
    // Makes the output folder too, as the parent of Bitmaps. Folders that already exist are no
    // error.
    std::filesystem::create_directories(output / "Bitmaps", error);
    if (error)
        return Fail("cannot make " + output.string() + ": " + error.message());

    std::string problem;
    // Subfolders are not entered, so the catalogues in Translations are not copied. Dialogs.txt is
    // skipped because it is written further down with the translated dialogs added. If the folder
    // cannot be opened, the loop has no entries and the error is reported after it.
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

    // Gathers the output only. Each language is translated from the untouched English layouts,
    // never from this growing text.
    std::string allLayouts = layouts;
    for (const Language& language : kTranslated) {
        const std::filesystem::path catalogueFile = source / "Translations" / (std::string(language.code) + ".txt");
        std::string text;
        if (!Read(catalogueFile, text))
            return Fail("cannot read " + catalogueFile.string());
        regcontent::Catalogue catalogue;
        std::string translatedScript;
        std::string translatedDialogs;
        // The catalogue must be read before it can be used; either step leaves its reason in
        // problem. The last argument of ReadCatalogue is true for FR alone.
        if (!regcontent::ReadCatalogue(text, catalogueFile.string(), catalogue, problem,
                                       std::string(language.code) == "FR") ||
            !regcontent::TranslateContent(script, layouts, language.offset, catalogue, translatedScript,
                                          translatedDialogs, problem))
            return Fail(catalogueFile.string() + ": " + problem);
        const std::filesystem::path name = std::string("PAGES") + language.code + ".txt";
        if (!Write(output / name, translatedScript, problem))
            return Fail(problem);
        allLayouts += "\n# " + std::string(language.code) + ", made from Translations/" + language.code + ".txt\n" +
                      translatedDialogs;
    }
    // Reached only when every language succeeded, so a failed translation never writes a partly
    // filled Dialogs.txt.
    if (!Write(output / "Dialogs.txt", allLayouts, problem))
        return Fail(problem);

    // Relies on the Bitmaps folder made above. The contact sheet goes beside that folder, not into
    // it.
    if (!regcontent::WriteRegistrationPictures((output / "Bitmaps").string(), (output / "ContactSheet.png").string(),
                                               problem))
        return Fail(problem);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The lambda passes the arguments on to Run, whose return value is 0, 1 or 2.
    return tools::RunTool("zmregcontent", [&] { return Run(argc, argv); });
}
