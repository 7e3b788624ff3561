#pragma once

#include <map>
#include <string>
#include <string_view>

// Where the registration program keeps its carried files ("resources" of a type and
// name) and writes them out. The reminder scheduler is carried as its XDG autostart
// entry (type "PROGRAM", name "SCHEDULER"): the desktop entry that starts the scheduler
// program installed beside this one at the next login. Fonts and anything a test
// supplies are registered by their bytes.
class InstallerResources {
public:
    // The bytes of the resource; false when there is none.
    static bool Find(std::string_view type, std::string_view name, std::string& bytes);
    // Registers (or with empty bytes removes) a resource of this run.
    static void Register(std::string_view type, std::string_view name, std::string bytes);
    // The desktop entry that starts the scheduler program at `schedulerPath`.
    static std::string SchedulerAutostartEntry(std::string_view schedulerPath);
    // The scheduler program that exists: the one the setting "SchedulerPath" of the
    // profile names when it is set, else the one beside this program, else the one
    // beside the registration content folder; "" when there is none, and then no
    // autostart entry is made.
    static std::string SchedulerPath();
};

enum class SpecialFolder {
    Startup,  // the XDG autostart folder
};

// Writes one carried resource into a file.
class Installer {
public:
    enum Result { kInstalled = 0, kNothingToInstall = 1, kWriteFailed = 2 };

    Installer(std::string type, std::string name) : m_type(std::move(type)), m_name(std::move(name)) {}
    virtual ~Installer() = default;

    void SetPath(std::string path) { m_path = std::move(path); }
    // The special folder, a separator and the file name.
    void SetSpecialFolder(SpecialFolder folder, std::string_view fileName);
    const std::string& Path() const { return m_path; }

    // kInstalled when the whole file was written (replacing an existing one); the
    // folder is made when missing. kNothingToInstall when the type, the name or the path
    // is empty or there is no such resource; kWriteFailed when the file could not be
    // written whole, in which case no file is left behind.
    int Install();

private:
    std::string m_type;
    std::string m_name;
    std::string m_path;
};

// The file name of the scheduler's autostart entry in the Startup folder.
inline constexpr char kSchedulerEntryName[] = "kestrane-scheduler.desktop";
