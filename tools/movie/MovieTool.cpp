// zmmovie: the content pack's movies.
//
//   zmmovie make <manifest> <folder>
//       draws the manifest's movie and writes each of its qualities into the folder
//   zmmovie info <movie>...
//       prints each movie's size, length and streams
#include "platform/MovieDecoder.h"
#include "tools/movie/OpeningMovie.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Exit status 2 marks a wrong command line, so a calling script can tell it from the 1 that main
// returns when a movie fails.
int Usage()
{
    std::fprintf(stderr,
                 "usage: zmmovie make <manifest> <folder>\n"
                 "       zmmovie info <movie>...\n");
    return 2;
}

void PrintInfo(const std::string& path, const platform::MovieInfo& info)
{
    // The bit rate loses its fraction in the division: 1999 bits a second print as 1 kb/s.
    std::printf("%s: %d x %d, %.2f s, %s, %lld kb/s\n", path.c_str(), info.width, info.height, info.seconds,
                info.container.c_str(), static_cast<long long>(info.bitRate / 1000));
    // A stream that is neither video nor audio still gets its line, with just its number, kind and
    // codec.
    for (size_t i = 0; i < info.streams.size(); ++i) {
        const platform::MovieStreamInfo& s = info.streams[i];
        std::printf("  stream %zu: %s %s", i, s.kind.c_str(), s.codec.c_str());
        if (s.kind == "video")
            std::printf(", %d x %d, %.2f pictures a second", s.width, s.height, s.framesPerSecond);
        else if (s.kind == "audio")
            std::printf(", %d Hz, %d channels", s.sampleRate, s.channels);
        // A rate of zero or below is left out rather than printed as 0 kb/s.
        if (s.bitRate > 0)
            std::printf(", %lld kb/s", static_cast<long long>(s.bitRate / 1000));
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The program's own name is dropped, so args[0] is the command word and the sizes tested below
    // count it.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "make") {
        std::string problem;
        if (!movie::BuildMovies(args[1], args[2], problem)) {
            std::fprintf(stderr, "zmmovie: %s\n", problem.c_str());
            return 1;
        }
        return 0;
    }
    if (args.size() >= 2 && args[0] == "info") {
        int status = 0;
        for (size_t i = 1; i < args.size(); ++i) {
            platform::MovieInfo info;
            std::string problem;
            // One unreadable movie doesn't stop the rest: its message goes to stderr, the loop
            // goes on, and the exit status stays 1 even if later movies read well.
            if (!platform::ReadMovieInfo(args[i], info, problem)) {
                std::fprintf(stderr, "zmmovie: %s\n", problem.c_str());
                status = 1;
                continue;
            }
            PrintInfo(args[i], info);
        }
        return status;
    }
    return Usage();
}
