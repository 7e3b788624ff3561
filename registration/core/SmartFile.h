#pragma once

#include "platform/FileSystem.h"

#include <string>

// A file with its path and whether it may be written; closed when destroyed.
class SmartFile {
public:
    explicit SmartFile(std::string path = {}) : m_path(std::move(path)) {}
    SmartFile(const SmartFile&) = delete;
    SmartFile& operator=(const SmartFile&) = delete;
    virtual ~SmartFile() = default;

    // Whether the file exists; the writable flag becomes whether it exists and is not
    // read-only.
    bool Check();

    const std::string& Path() const { return m_path; }
    void SetPath(std::string path) { m_path = std::move(path); }
    bool IsWritable() const { return m_writable; }

protected:
    platform::NativeFile m_file;
    std::string m_path;
    bool m_writable = false;
};
