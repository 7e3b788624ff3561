/*
 * Opens movies through a decoder that the movie plug-in supplies, and describes a movie by opening
 * it briefly.
 */
#include "platform/MovieDecoder.h"

#include "platform/FileReplace.h"
#include "platform/PluginEntries.h"
#include "platform/Plugins.h"

namespace platform {

std::unique_ptr<MovieDecoder> MovieDecoder::Open(const std::string& path, int& code)
{
    // Set before the early returns, so they report this code; after them the plug-in's own
    // function can change it through the pointer.
    code = kMovieUnreadable;
    // A FIFO or a device would hold the opening (and the reading) without an end.
    if (!IsPlainFile(path))
        return nullptr;
    auto open = reinterpret_cast<entries::OpenMovieDecoderFn>(PluginExport(Plugin::Movie, entries::kOpenMovieDecoder));
    if (!open)
        return nullptr;
    return std::unique_ptr<MovieDecoder>(open(path.c_str(), &code));
}

bool ReadMovieInfo(const std::string& path, MovieInfo& info, std::string& problem)
{
    int code = 0;
    auto decoder = MovieDecoder::Open(path, code);
    if (!decoder) {
        problem = path + ": not a movie that can be read";
        return false;
    }
    // Copied, since the decoder behind the returned reference is destroyed on return.
    info = decoder->Info();
    return true;
}

} // namespace platform
