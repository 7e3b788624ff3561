/*
 * Finds the five archives, first in the data folder and then under the installation source path,
 * and registers them with the loader. ReadSourcePath has to run before OpenAll for the second
 * place to differ from the first, while OpenAll fills in an unset data folder itself. The set owns
 * the libraries it keeps and the loader works with them by reference, so they leave the loader
 * before they are deleted. A failed open leaves the player's sentence in m_problem.
 */
#include "shell/app/ArchiveSet.h"

#include "engine/core/AppServices.h"
#include "engine/core/File.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/SystemUtils.h"
#include "platform/Settings.h"
#include "platform/TextEncoding.h"
#include "shell/app/FileNotice.h"
#include "shell/app/ProgramStrings.h"

#include <cassert>
#include <cstdio>
#include <string>

namespace {

// Position carries meaning: OpenAll treats indexes 0 to 3 as required and index 4 as optional.
constexpr const char* kArchiveNames[5] = {"MainCD.dat", "Main.dat", "LangCD.dat", "Lang.dat", "Update.dat"};

// A path as standard error names it: "/" between folders, in UTF-8.
std::string ShownPath(const String& path)
{
    return platform::Cp1252ToUtf8(DisplayPath(path).CStr());
}

// folder + "\" + file name, as the game names its files.
String ArchivePath(const String& folder, const char* fileName)
{
    String path = folder;
    path.Append("\\");
    path.Append(fileName);
    return path;
}

} // namespace

ArchiveSet::ArchiveSet(Loader* loader) : m_loader(loader) {}

ArchiveSet::~ArchiveSet()
{
    // Reverse of the opening order; slots never filled are skipped, so a set that opened nothing
    // needs no loader here.
    for (int i = 4; i >= 0; --i) {
        if (!m_archives[i])
            continue;
        TheLoader().RemoveLibrary(*m_archives[i]);
        m_archives[i].reset();
    }
}

Loader& ArchiveSet::TheLoader() const
{
    // Looked up at each use, so the application's loader may be made after this set, but it must
    // outlive the opened archives.
    Loader* loader = m_loader ? m_loader : GetAppLoader();
    assert(loader && "the archive set needs a loader");
    return *loader;
}

Library* ArchiveSet::GetArchive(int index) const
{
    return index >= 0 && index < 5 ? m_archives[index].get() : nullptr;
}

void ArchiveSet::SetDataFolder()
{
    m_dataFolder = ProgramString(kStringDataFolder);
}

ErrorCode ArchiveSet::ReadSourcePath()
{
    // Cleared first so that a failed second read cannot leave the earlier path in use.
    m_sourcePath = String();
    std::string value;
    platform::SettingsResult result =
        platform::ReadSettingString(platform::SettingsRoot::Machine, kSettingsKey, kSourcePathValue, value);
    if (result == platform::SettingsResult::Ok)
        m_sourcePath.Assign(value.data(), static_cast<uint32_t>(value.size()));
    // The message asks for the CD whatever went wrong; a settings file that is damaged
    // or cannot be read is named with its fault for whoever can mend it.
    if (result == platform::SettingsResult::Damaged || result == platform::SettingsResult::Failed)
        std::fprintf(stderr, "settings: %s\n", platform::SettingsProblem().c_str());
    if (m_sourcePath.IsEmpty()) {
        ShowFatalError(ProgramString(kStringInstallFromCd));
        return kErrGeneric;
    }
    return kNoError;
}

std::unique_ptr<Library> ArchiveSet::OpenArchive(const String& folder, const char* fileName, ErrorCode* codeOut)
{
    *codeOut = kNoError;
    const String path = ArchivePath(folder, fileName);
    std::unique_ptr<Library> library;
    if (FileExists(path.CStr())) {
        library = std::make_unique<Library>(path);
    } else {
        String second = m_sourcePath;
        // No separator is added, so the source path must bring its own: "D:\" and "Data\Main.dat"
        // give "D:\Data\Main.dat". With an empty source path this repeats the first lookup.
        second.Append(path);
        if (FileExists(second.CStr()))
            library = std::make_unique<Library>(second);
    }
    // The player's message names the archive and its fault; standard error adds the
    // error number and where it was looked for, for whoever mends the installation.
    if (!library) {
        m_problem = FileTroubleText(FileTrouble::ArchiveMissing, kErrGeneric, path, String());
        *codeOut = kErrGeneric;
        return nullptr;
    }
    // A refused library is deleted on return; a returned one is already registered, so its owner
    // must remove it from the loader before deleting it.
    if (ErrorCode err = TheLoader().AddLibrary(*library)) {
        m_problem = FileTroubleText(FileTrouble::ArchiveNotOpened, err, library->Path(), String());
        std::fprintf(stderr, "archives: %s: cannot be opened (error %d)\n", ShownPath(library->Path()).c_str(), err);
        *codeOut = err;
        return nullptr;
    }
    return library;
}

ErrorCode ArchiveSet::OpenAll()
{
    if (m_dataFolder.IsEmpty())
        SetDataFolder();
    for (int i = 0; i < 5; ++i) {
        // Archives opened by an earlier call stay, so calling again after a failure retries just
        // the empty slots.
        if (m_archives[i])
            continue;
        ErrorCode code = kNoError;
        m_archives[i] = OpenArchive(m_dataFolder, kArchiveNames[i], &code);
        // Any failure of index 4 is passed over, not just a missing file. An earlier failure
        // returns with m_problem intact and the archives before it still open.
        if (code && i < 4) {
            if (code == kErrGeneric)
                std::fprintf(stderr, "archives: %s: not found in the current folder nor under %s\n",
                             ShownPath(ArchivePath(m_dataFolder, kArchiveNames[i])).c_str(),
                             ShownPath(m_sourcePath).c_str());
            return code;
        }
        m_problem = String();
    }
    return kNoError;
}
