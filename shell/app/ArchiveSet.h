#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/String.h"

#include <array>
#include <memory>

class Library;
class Loader;

// The game's five resource archives. Each is looked for in the data folder of the
// current folder and then in the same folder under the installation source path,
// which the install step records as the setting "SourcePath". They go to the loader in
// the order "MainCD.dat", "Main.dat", "LangCD.dat", "Lang.dat", "Update.dat", so the
// loader, searching the last added first, takes a resource from "Update.dat" before
// "Lang.dat" and so on.
class ArchiveSet {
public:
    static constexpr char kSettingsKey[] = "Software\\Quorvane\\Zelbrin Math\\1.0";
    static constexpr char kSourcePathValue[] = "SourcePath";

    // The archives go to the loader given, or to the application's when it is null.
    explicit ArchiveSet(Loader* loader = nullptr);
    // Takes each archive out of the loader, "Update.dat" first, and deletes it.
    ~ArchiveSet();
    ArchiveSet(const ArchiveSet&) = delete;
    ArchiveSet& operator=(const ArchiveSet&) = delete;

    // The data folder becomes "Data" (string 2 of the program's strings).
    void SetDataFolder();
    // Reads "SourcePath" of the machine settings. When it is missing or empty, shows
    // the fatal-error box with string 3 and answers kErrGeneric.
    ErrorCode ReadSourcePath();
    // Opens the four required archives in order, stopping at the first failure with its
    // code, then "Update.dat", which may be missing.
    ErrorCode OpenAll();
    // After a failed OpenAll, the sentence for the player naming the archive at fault.
    const String& GetProblem() const { return m_problem; }
    // folder + "\" + file name relative to the current folder, else the source path +
    // the same; kErrGeneric in *codeOut when neither exists, else the loader's error
    // when it cannot be added. Null on failure; the caller owns the library.
    std::unique_ptr<Library> OpenArchive(const String& folder, const char* fileName, ErrorCode* codeOut);

    const String& GetSourcePath() const { return m_sourcePath; }
    const String& GetDataFolder() const { return m_dataFolder; }
    // The archive of that position (0 "MainCD.dat" to 4 "Update.dat"); null when not
    // opened.
    Library* GetArchive(int index) const;

private:
    Loader& TheLoader() const;

    Loader* m_loader;
    std::array<std::unique_ptr<Library>, 5> m_archives;
    String m_sourcePath;
    String m_dataFolder;
    String m_problem;
};
