// zmcontent: the content build. Each command reads sources from content/ and writes
// one step's part of the pack as <output>/<archive>/<TYPE>/<name>, the layout that
// zmarchive create packs. The arguments and the source are checked before anything is
// written; the step is built beside the output folder, which it replaces only when
// complete, so a failed step leaves the old output as it was.
//
//   zmcontent texts <content folder> <output>
//       the hand-written resources of content/<archive>/<TYPE>/
//   zmcontent art <manifest> <output>
//       the colour tables, pictures and animations of one art manifest
//   zmcontent fonts <font list> <output> <font generator>
//       "FontNames.str" and the fonts of the font list
//   zmcontent voices <voice list> <output>
//       "Voice.txt" and every line of it spoken (espeak-ng)
//   zmcontent sounds <recipes> <output>
//       the effects and music of one recipe file (the music played by FluidSynth)
#include "tools/content/ArtBuild.h"
#include "tools/content/FontList.h"
#include "tools/content/PackOutput.h"
#include "tools/content/SoundRecipes.h"
#include "tools/content/TextSources.h"
#include "tools/content/Voices.h"

#include "tools/common/ToolSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: zmcontent texts <content folder> <output>\n"
                 "       zmcontent art <manifest> <output>\n"
                 "       zmcontent fonts <font list> <output> <font generator>\n"
                 "       zmcontent voices <voice list> <output>\n"
                 "       zmcontent sounds <recipes> <output>\n");
    return 2;
}

// The command's source: a folder for texts, a file for every other step.
bool SourceIsThere(const std::string& command, const std::filesystem::path& source, std::string& problem)
{
    std::error_code error;
    bool folder = command == "texts";
    bool there = folder ? std::filesystem::is_directory(source, error) : std::filesystem::is_regular_file(source, error);
    if (!there)
        problem = source.string() + (folder ? ": no such folder" : ": no such file");
    return there;
}

int Run(const std::vector<std::string>& args)
{
    static const std::vector<std::string> kCommands{"texts", "art", "fonts", "voices", "sounds"};
    if (std::find(kCommands.begin(), kCommands.end(), args.empty() ? "" : args[0]) == kCommands.end() ||
        args.size() != (args[0] == "fonts" ? 4u : 3u))
        return Usage();
    std::string problem;
    if (!SourceIsThere(args[0], args[1], problem)) {
        std::fprintf(stderr, "zmcontent: %s\n", problem.c_str());
        return 1;
    }
    content::PackOutput output(args[2]);
    bool done = output.Prepare(problem);
    if (done && args[0] == "texts")
        done = content::BuildTexts(args[1], output, problem);
    else if (done && args[0] == "art")
        done = content::BuildArt(args[1], output, problem);
    else if (done && args[0] == "fonts")
        done = content::BuildFonts(args[1], output, args[3], args[2] + "-work", problem);
    else if (done && args[0] == "voices")
        done = content::BuildVoices(args[1], output, args[2] + "-work", problem);
    else if (done && args[0] == "sounds")
        done = content::BuildSounds(args[1], output, args[2] + "-work", problem);
    if (!done || !output.Finish(problem)) {
        std::fprintf(stderr, "zmcontent: %s; %s was left as it was\n", problem.c_str(), args[2].c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return tools::RunTool("zmcontent", [&] { return Run(args); });
}
