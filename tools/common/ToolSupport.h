#pragma once

// Helpers shared by the command-line tools.

#include "engine/core/ErrorCode.h"
#include "engine/core/TypeCode.h"
#include "platform/FileReplace.h"
#include "platform/TextEncoding.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tools {

// A type or record id of one to four letters as a code; a shorter one is filled with
// blanks.
inline bool ParseTypeCode(const std::string& text, TypeCode& out)
{
    if (text.empty() || text.size() > 4)
        return false;
    std::string padded = text;
    padded.resize(4, ' ');
    out = ReadTypeCode(reinterpret_cast<const uint8_t*>(padded.data()));
    return true;
}

// The engine stores sizes in 32 bits.
inline constexpr uint64_t kMaxStoredSize = 0xFFFFFFFFu;

// The bytes of a plain file of at most kMaxStoredSize bytes; false, with the reason in
// problem, for anything else (missing, a folder, a FIFO or a device, unreadable, too
// large).
inline bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& problem)
{
    return platform::ReadPlainFile(path.string(), bytes, problem, kMaxStoredSize);
}

// The same, for callers that say themselves what could not be read.
inline bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes)
{
    std::string problem;
    return ReadWholeFile(path, bytes, problem);
}

// The engine's text for a name or path given in UTF-8; false when Windows-1252 cannot
// hold one of its characters, so that a name is refused rather than changed.
inline bool EngineText(const std::string& utf8, std::string& out)
{
    if (!platform::FitsCp1252(utf8))
        return false;
    out = platform::Utf8ToCp1252(utf8);
    return true;
}

// The engine's text for text given in UTF-8, kept whatever its script (escaped where
// Windows-1252 lacks a character); false for text that is not UTF-8, which would come
// back changed.
inline bool KeepableText(const std::string& utf8, std::string& out)
{
    out = platform::Utf8ToCp1252Escaped(utf8);
    return platform::Cp1252ToUtf8(out) == utf8;
}

// The engine's text for a path given in UTF-8, kept whatever its script; false, with
// the reason in problem, for a name that is not UTF-8, which the engine could not
// name again (it used to be looked for under another name and "not found").
inline bool EnginePath(const std::string& path, std::string& out, std::string& problem)
{
    if (KeepableText(path, out))
        return true;
    problem = path + ": the name is not UTF-8 text, which this tool cannot name";
    return false;
}

// "error -10002 (file not found)": the code with its meaning.
inline std::string ErrorText(ErrorCode err)
{
    const char* meaning = "unknown error";
    switch (err) {
    case kErrGeneric: meaning = "failure"; break;
    case kErrNotOpen: meaning = "file not open"; break;
    case kErrDiskFull: meaning = "disk full"; break;
    case kErrFileNotFound: meaning = "file not found"; break;
    case kErrFileSystem: meaning = "file system error, or the file is in use"; break;
    case kErrFileExists: meaning = "file exists"; break;
    case kErrBadFileName: meaning = "bad file name"; break;
    case kErrAccessDenied: meaning = "access denied"; break;
    case kErrCannotEnterFolder: meaning = "cannot enter folder"; break;
    case kErrShortTransfer: meaning = "file shorter than its contents say (damaged)"; break;
    case kErrPathNotFound: meaning = "folder not found"; break;
    case kErrNoSuchEntry: meaning = "no such entry"; break;
    case kErrBufferTooSmall: meaning = "buffer too small"; break;
    case kErrNotResourceBlock: meaning = "not a resource block"; break;
    case kErrBadFormat: meaning = "damaged or not an archive"; break;
    case kErrLibraryNotListed: meaning = "archive not open in the loader"; break;
    case kErrNoLibrary: meaning = "no archive"; break;
    case kErrOutOfMemory: meaning = "out of memory"; break;
    case kErrZeroBytes: meaning = "zero bytes asked for"; break;
    case kErrStringIndex: meaning = "no such string"; break;
    case kErrStringListDamaged: meaning = "damaged string list"; break;
    case kErrEndOfText: meaning = "end of text"; break;
    case kErrSyntax: meaning = "syntax error"; break;
    case kErrNumberRange: meaning = "number out of range"; break;
    case kErrRecordNoData: meaning = "record has no data"; break;
    case kErrNoSuchRecord: meaning = "no such record"; break;
    case kErrRecordTooShort: meaning = "record too short"; break;
    default: break;
    }
    return "error " + std::to_string(err) + " (" + meaning + ")";
}

// Why the engine's own code could not open or load a file: "too large (N bytes)" for
// one past what the engine stores in 32 bits, as ReadWholeFile says it, else the
// error's text.
inline std::string OpenProblem(const std::filesystem::path& path, ErrorCode err)
{
    std::error_code failed;
    const uintmax_t size = std::filesystem::file_size(path, failed);
    if (!failed && size > kMaxStoredSize)
        return "too large (" + std::to_string(size) + " bytes)";
    return ErrorText(err);
}

// A name that stays one entry inside the folder it is joined to: not empty, not "."
// or "..", and without "/" or a NUL byte. Names taken from outside data (an archive)
// are joined to an output folder only when they pass.
inline bool IsSafeLeafName(const std::string& utf8)
{
    return !utf8.empty() && utf8 != "." && utf8 != ".." && utf8.find('/') == std::string::npos &&
           utf8.find('\0') == std::string::npos;
}

// Replaces the file with the bytes in one step, under the one rule of every writer
// (platform/FileReplace.h): a failure (a full disk) leaves the old file as it was, a
// symbolic link is replaced and never followed, a device or FIFO is refused. False,
// with what happened in problem, on failure.
inline bool ReplaceFileWith(const std::filesystem::path& path, const void* data, size_t size, std::string& problem)
{
    return platform::ReplaceFileWithBytes(path.string(), data, size, problem);
}

inline bool ReplaceFileWith(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& problem)
{
    return ReplaceFileWith(path, bytes.data(), bytes.size(), problem);
}

inline bool ReplaceFileWith(const std::filesystem::path& path, const std::string& bytes, std::string& problem)
{
    return ReplaceFileWith(path, bytes.data(), bytes.size(), problem);
}

// Runs a tool's main body and turns anything it throws into a one-line message and
// exit status 1, so that no failure ends in an abort.
template <class Body>
int RunTool(const char* tool, Body body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: unexpected failure\n", tool);
    }
    return 1;
}

} // namespace tools
