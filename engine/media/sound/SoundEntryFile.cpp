/*
 * Gives a sound source random access to its data, whether that is an entry inside an archive or a
 * whole file on disk. Open settles the file, the data's offset in it and its size; ReadAt and
 * ReadUpTo then take offsets from the start of the entry and keep within that size. Close returns
 * an archive file through the loader.
 */
#include "engine/media/sound/SoundEntryFile.h"

#include "engine/core/AppServices.h"
#include "engine/core/File.h"
#include "engine/core/Loader.h"
#include "engine/core/Trace.h"

#include <algorithm>

SoundEntryFile::SoundEntryFile(TypeCode type, const char* name) : m_type(type), m_name(name ? name : "") {}

SoundEntryFile::~SoundEntryFile()
{
    Close();
}

ErrorCode SoundEntryFile::Open()
{
    if (m_file)
        return kNoError;
    if (!m_path.empty()) {
        auto file = std::make_unique<File>(m_path.c_str());
        ErrorCode err = file->Open(File::kRead);
        if (!err)
            err = file->GetSize(&m_size);
        if (err) {
            Trace("Error opening resource:  %s%s", m_path.c_str(), "\n");
            return err;
        }
        m_offset = 0;
        m_file = std::move(file);
        return kNoError;
    }
    Loader* loader = GetAppLoader();
    uint32_t size = 0;
    // Without a loader the error is set here, so the return below is taken before loader is used
    // again. An entry of size 0 counts as not found.
    ErrorCode err = loader ? loader->GetSize(m_type, m_name.CStr(), &size) : kErrNoLibrary;
    if (err || size == 0) {
        Trace("Resource not found:  %s%s", m_name.CStr(), "\n");
        return err ? err : kErrNoSuchEntry;
    }
    if ((err = loader->OpenEntryFile(m_type, m_name.CStr(), m_file, &m_offset))) {
        Trace("Error opening resource:  %s%s", m_name.CStr(), "\n");
        m_file.reset();
        return err;
    }
    m_size = size;
    return kNoError;
}

void SoundEntryFile::Close()
{
    if (!m_file)
        return;
    Loader* loader = GetAppLoader();
    // The path decides who closes the file, so it must not change between Open and Close. A disk
    // file, or an entry whose loader is gone, is closed by the reset.
    if (m_path.empty() && loader)
        loader->CloseEntryFile(m_type, m_name.CStr(), std::move(m_file));
    m_file.reset();
}

ErrorCode SoundEntryFile::ReadAt(uint32_t offset, void* buffer, uint32_t count)
{
    if (!m_file)
        return kErrNotOpen;
    // Comparing with the remainder avoids the overflow of offset + count: 0xFFFFFFF0 + 0x20 would
    // wrap to 0x10 and pass.
    if (offset > m_size || count > m_size - offset)
        return kErrShortTransfer;
    if (ErrorCode err = m_file->Seek(static_cast<int32_t>(m_offset + offset), File::kFromStart))
        return err;
    return m_file->Read(buffer, count);
}

ErrorCode SoundEntryFile::ReadUpTo(uint64_t offset, void* buffer, uint32_t count, uint32_t* got)
{
    *got = 0;
    // In an entry of 1000 bytes, 200 bytes wanted at 900 give 100 available: those are read, got
    // is 100 and the answer is kErrShortTransfer. The 64-bit offset is narrowed only once it is
    // known to lie below m_size.
    uint32_t available = offset < m_size ? static_cast<uint32_t>(std::min<uint64_t>(count, m_size - offset)) : 0;
    if (available > 0) {
        if (ErrorCode err = ReadAt(static_cast<uint32_t>(offset), buffer, available))
            return err;
        *got = available;
    }
    return available < count ? kErrShortTransfer : kNoError;
}
