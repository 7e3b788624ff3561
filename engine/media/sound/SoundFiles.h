#pragma once

#include "engine/core/TypeCode.h"
#include "engine/media/sound/SoundFkt.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The kinds of sound source, numbered as play lists store them.
enum class SoundKind : int32_t { None = 0, AIFF = 1, WAV = 2, QIRA = 3 };

// The kind a file's first 12 bytes announce.
SoundKind SniffSoundKind(const uint8_t* head, size_t size);

// Read-buffer bytes of a kind when none are given.
inline constexpr uint32_t kDefaultFileSoundBytes = 44100;
inline constexpr uint32_t kDefaultQIRASoundBytes = 66150;

// A new source of the kind for the resource (type, name) in the archives, or for the
// file at path when one is given; buffer bytes 0 take the kind's default. Nothing is
// read yet.
std::unique_ptr<SoundFkt> MakeSoundSource(SoundKind kind, int16_t id, TypeCode type, const char* name,
                                          uint32_t bufferBytes, const char* path = nullptr);

// Opens the source and takes every frame it delivers, once through (its sustain loop
// is switched off), as the channel would receive them. The open's error; else
// kErrBadFormat for a damaged source (pcm holds what came before the damage),
// kErrShortTransfer when it stopped delivering before its end, or 0.
ErrorCode DecodeWholeSound(SoundFkt& sound, std::vector<uint8_t>& pcm);
