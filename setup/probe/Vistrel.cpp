#include "setup/probe/Vistrel.h"

#include "setup/probe/Probes.h"

// The library has no entry or exit work of its own.

int nVistrel = 0;

int ScanForActiveApp(const char* fileName)
{
    return fileName && setup::IsProgramRunning(fileName) ? 1 : 0;
}

int CheckForQuickTimeInstalled(void)
{
    return setup::IsMoviePlayerInstalled() ? 1 : 0;
}

int ScanForWindowTitle(const char* title)
{
    return title && setup::IsWindowTitleShown(title) ? 1 : 0;
}

int fnVistrel(void)
{
    return 42;
}
