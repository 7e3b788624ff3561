#pragma once

#include <cstdint>

// A signed 16-bit status: 0 for success, negative codes grouped by component. Other
// components (sound from -10100, printing from -10900, display from -11001) declare
// theirs beside their own code.
using ErrorCode = int16_t;

inline constexpr ErrorCode kNoError = 0;
inline constexpr ErrorCode kErrGeneric = -9999;

// Files
inline constexpr ErrorCode kErrNotOpen = -10000;
inline constexpr ErrorCode kErrDiskFull = -10001;
inline constexpr ErrorCode kErrFileNotFound = -10002;
inline constexpr ErrorCode kErrFileSystem = -10003;
inline constexpr ErrorCode kErrFileExists = -10004;
inline constexpr ErrorCode kErrBadFileName = -10005;
inline constexpr ErrorCode kErrAccessDenied = -10006;
inline constexpr ErrorCode kErrCannotEnterFolder = -10007;
inline constexpr ErrorCode kErrShortTransfer = -10008;
inline constexpr ErrorCode kErrPathNotFound = -10009;

// Resource libraries and the loader
inline constexpr ErrorCode kErrNoSuchEntry = -10200;
inline constexpr ErrorCode kErrBufferTooSmall = -10202;
inline constexpr ErrorCode kErrNotResourceBlock = -10204;
inline constexpr ErrorCode kErrBadFormat = -10205;
inline constexpr ErrorCode kErrLibraryNotListed = -10400;
inline constexpr ErrorCode kErrNoLibrary = -10401;

// Memory pool
inline constexpr ErrorCode kErrOutOfMemory = -10500;
inline constexpr ErrorCode kErrZeroBytes = -10501;

// String lists and the tokenizer
inline constexpr ErrorCode kErrStringIndex = -10600;
// A string-list block whose count, offsets or texts do not fit inside it.
inline constexpr ErrorCode kErrStringListDamaged = -10601;
inline constexpr ErrorCode kErrEndOfText = -10700;
inline constexpr ErrorCode kErrSyntax = -10701;
inline constexpr ErrorCode kErrNumberRange = -10702;

// Record database
inline constexpr ErrorCode kErrRecordNoData = -11100;
inline constexpr ErrorCode kErrNoSuchRecord = -11101;
inline constexpr ErrorCode kErrRecordTooShort = -11103;
