#pragma once

// The setup libraries are built with hidden symbols; only what carries this mark is
// exported, with C names, for the outside programs that load them.
#define SETUP_EXPORT extern "C" __attribute__((visibility("default")))
