#include "shell/app/ArchiveSet.h"

#include "engine/core/AppServices.h"
#include "engine/core/File.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/SystemUtils.h"
#include "platform/Settings.h"
#include "platform/TextEncoding.h"
#include "shell/app/ProgramStrings.h"

#include <cassert>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kArchiveNames[5] = {"MainCD.dat", "Main.dat", "LangCD.dat", "Lang.dat", "Update.dat"};

} // namespace

ArchiveSet::ArchiveSet(Loader* loader) : m_loader(loader) {}

ArchiveSet::~ArchiveSet()
{
    for (int i = 4; i >= 0; --i) {
        if (!m_archives[i])
            continue;
        TheLoader().RemoveLibrary(*m_archives[i]);
        m_archives[i].reset();
    }
}

Loader& ArchiveSet::TheLoader() const
{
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
    String path = folder;
    path.Append("\\");
    path.Append(fileName);
    std::unique_ptr<Library> library;
    if (FileExists(path.CStr())) {
        library = std::make_unique<Library>(path);
    } else {
        String second = m_sourcePath;
        second.Append(path);
        if (FileExists(second.CStr()))
            library = std::make_unique<Library>(second);
    }
    // The message the player sees names no file: the archive and its fault go to
    // standard error for whoever can mend the installation.
    if (!library) {
        *codeOut = kErrGeneric;
        return nullptr;
    }
    if (ErrorCode err = TheLoader().AddLibrary(*library)) {
        std::fprintf(stderr, "archives: %s: cannot be opened (error %d)\n",
                     platform::Cp1252ToUtf8(library->Path().CStr()).c_str(), err);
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
        if (m_archives[i])
            continue;
        ErrorCode code = kNoError;
        m_archives[i] = OpenArchive(m_dataFolder, kArchiveNames[i], &code);
        if (code && i < 4) {
            if (code == kErrGeneric)
                std::fprintf(stderr, "archives: %s\\%s: not found in the current folder nor under %s\n",
                             platform::Cp1252ToUtf8(m_dataFolder.CStr()).c_str(), kArchiveNames[i],
                             platform::Cp1252ToUtf8(m_sourcePath.CStr()).c_str());
            return code;
        }
    }
    return kNoError;
}
