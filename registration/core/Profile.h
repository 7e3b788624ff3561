#pragma once

// The registration program's profile in the settings store (the user root): the
// application "Tovarin", profile "Kestranex". Its sections are keys below it.
inline constexpr char kProfileKey[] = "Software\\Tovarin\\Kestranex";
