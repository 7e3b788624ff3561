#pragma once

#include <string>

namespace platform {

// A shared library loaded for the life of the object, its exports looked up by name.
class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the library at `path` (UTF-8); false, with the loader's reason, when it
    // cannot be loaded.
    bool Open(const std::string& path, std::string* error = nullptr);
    bool IsOpen() const { return m_handle != nullptr; }
    // The address of an exported function or variable; nullptr when there is none.
    void* Symbol(const char* name) const;
    // The loader's handle, which the library's callers know as its module handle.
    void* Handle() const { return m_handle; }

private:
    void* m_handle = nullptr;
};

// Loads the library `fileName` from the running program's folder; false, with a message
// that names the file and the loader's reason, when it cannot be loaded.
bool OpenLibraryBesideProgram(SharedLibrary& library, const std::string& fileName, std::string& message);

} // namespace platform
