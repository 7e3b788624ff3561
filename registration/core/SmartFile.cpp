/*
 * Refreshes the writable flag from the file system without opening the file.
 */
#include "registration/core/SmartFile.h"

bool SmartFile::Check()
{
    bool exists = platform::PathExists(m_path) && !platform::FolderExists(m_path);
    m_writable = exists && !platform::IsReadOnlyFile(m_path);
    return exists;
}
