#pragma once

#include <string>

namespace platform {
class MovieDecoder;
class PrintDevice;
class InternetTransfers;
} // namespace platform

// The C entry points of the plug-ins (see Plugins.h): each one's name and type, which
// the plug-in defines and the program looks up. What they make is deleted by the
// program through its virtual destructor.
namespace platform::entries {

// The movie plug-in: a decoder of the file at the UTF-8 path, or null with the movie
// code's failure in `code` (MovieDecoder::Open).
inline constexpr char kOpenMovieDecoder[] = "ZmOpenMovieDecoder";
using OpenMovieDecoderFn = MovieDecoder* (*)(const char* path, int* code);

// The print plug-in: a device that prints into the PDF file at the UTF-8 path; one that
// sends its documents to the named CUPS destination; and the name of the CUPS default
// destination ("" when there is none).
inline constexpr char kOpenFilePrintDevice[] = "ZmOpenFilePrintDevice";
using OpenFilePrintDeviceFn = PrintDevice* (*)(const char* path);
inline constexpr char kOpenCupsPrintDevice[] = "ZmOpenCupsPrintDevice";
using OpenCupsPrintDeviceFn = PrintDevice* (*)(const char* destination);
inline constexpr char kDefaultPrintDestination[] = "ZmDefaultPrintDestination";
using DefaultPrintDestinationFn = void (*)(std::string* name);

// The internet plug-in: the transfers of an InternetSession over libcurl.
inline constexpr char kOpenInternetTransfers[] = "ZmOpenInternetTransfers";
using OpenInternetTransfersFn = InternetTransfers* (*)();

} // namespace platform::entries
