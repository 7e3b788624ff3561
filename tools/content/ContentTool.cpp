// zmcontent: the content build. Each command reads sources from content/ and writes
// one step's part of the pack as <output>/<archive>/<TYPE>/<name>, the layout that
// zmarchive create packs; the output folder is emptied first.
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

#include <cstdio>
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

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 3 && !(args.size() == 4 && args[0] == "fonts"))
        return Usage();
    content::PackOutput output(args[2]);
    std::string problem;
    if (!output.Prepare(problem)) {
        std::fprintf(stderr, "zmcontent: %s\n", problem.c_str());
        return 1;
    }
    bool done = false;
    if (args[0] == "texts")
        done = content::BuildTexts(args[1], output, problem);
    else if (args[0] == "art")
        done = content::BuildArt(args[1], output, problem);
    else if (args[0] == "fonts" && args.size() == 4)
        done = content::BuildFonts(args[1], output, args[3], args[2] + "-work", problem);
    else if (args[0] == "voices")
        done = content::BuildVoices(args[1], output, args[2] + "-work", problem);
    else if (args[0] == "sounds")
        done = content::BuildSounds(args[1], output, args[2] + "-work", problem);
    else
        return Usage();
    if (!done) {
        std::fprintf(stderr, "zmcontent: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}
