/*
 * Wraps dlopen, dlsym and dlclose in an object that owns one handle at a time. Open drops the
 * library held before, so addresses that Symbol gave for it must no longer be used.
 */
#include "platform/SharedLibrary.h"

#include "platform/ProgramFile.h"

#include <dlfcn.h>

namespace platform {

SharedLibrary::~SharedLibrary()
{
    if (m_handle)
        ::dlclose(m_handle);
}

bool SharedLibrary::Open(const std::string& path, std::string* error)
{
    if (m_handle) {
        ::dlclose(m_handle);
        m_handle = nullptr;
    }
    // RTLD_NOW makes unresolved functions fail here rather than at their first call.
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle && error) {
        const char* reason = ::dlerror();
        *error = reason ? reason : "cannot load " + path;
    }
    return m_handle != nullptr;
}

void* SharedLibrary::Symbol(const char* name) const
{
    // A null handle may mean the global search scope to dlsym, hence the test.
    return m_handle ? ::dlsym(m_handle, name) : nullptr;
}

bool OpenLibraryBesideProgram(SharedLibrary& library, const std::string& fileName, std::string& message)
{
    const std::string folder = ProgramFolder();
    if (folder.empty()) {
        message = "cannot load " + fileName + ": program folder unknown";
        return false;
    }
    std::string error;
    // The slash makes dlopen use this path instead of searching its library folders.
    if (library.Open(folder + "/" + fileName, &error))
        return true;
    message = "cannot load " + fileName + ": " + error;
    return false;
}

} // namespace platform
