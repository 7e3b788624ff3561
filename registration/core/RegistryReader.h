#pragma once

#include <cstddef>

// The registry roots a page script can name; the registration program's registry is the
// settings store of the platform.
enum class RegistryRoot { None, LocalMachine, CurrentUser };

// Capacity of the texts read here: 255 characters and the terminator.
inline constexpr size_t kRegistryTextSize = 256;

// Reads the text value named by a backslash path ("Software\Maker\Product\Value": the
// keys one inside the other, the value name last) under the root. The path counts up
// to 255 characters; empty parts (a leading or doubled backslash) are skipped. out is
// emptied first and receives at most outSize - 1 characters and a terminator. False,
// with out empty, when the root is None or a key or the value is missing.
bool ReadRegistryString(RegistryRoot root, const char* path, char* out, size_t outSize = kRegistryTextSize);
