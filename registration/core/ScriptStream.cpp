/*
 * Reads delimited lines into fixed buffers and offers a block of memory as a seekable input
 * stream.
 */
#include "registration/core/ScriptStream.h"

std::istream& ReadScriptLine(std::istream& in, char* buffer, size_t size, char delimiter)
{
    if (size == 0)
        return in;
    size_t n = 0;
    // Leaves room for the terminator; when the buffer fills first, the rest of the line stays in
    // the stream for the next call.
    while (n + 1 < size) {
        int c = in.get();
        if (c == std::char_traits<char>::eof() || c == static_cast<unsigned char>(delimiter))
            break;
        buffer[n++] = static_cast<char>(c);
    }
    if (delimiter == '\n' && n > 0 && buffer[n - 1] == '\r')
        --n;
    buffer[n] = '\0';
    // A line that ended the text is still a line read.
    if (in.eof() && n > 0)
        in.clear(std::ios::eofbit);
    return in;
}

VkStrStream::MemoryBuffer::MemoryBuffer(const char* memory, size_t length)
{
    // The get area is only read, never written through.
    char* begin = const_cast<char*>(memory);
    // The bytes are not copied, so the memory must outlive the stream.
    setg(begin, begin, begin + length);
}

std::streambuf::pos_type VkStrStream::MemoryBuffer::seekoff(off_type offset, std::ios_base::seekdir dir,
                                                            std::ios_base::openmode which)
{
    if (!(which & std::ios_base::in))
        return pos_type(off_type(-1));
    off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : egptr() - eback();
    off_type target = base + offset;
    // The end itself is a valid target: with 10 bytes, -3 from the end gives 7.
    if (target < 0 || target > egptr() - eback())
        return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

std::streambuf::pos_type VkStrStream::MemoryBuffer::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

VkStrStream::VkStrStream(const char* memory, size_t length) : std::istream(nullptr), m_buffer(memory, length)
{
    // The istream base is built before m_buffer, so it starts without a buffer; attaching one here
    // also clears the resulting error state.
    rdbuf(&m_buffer);
}
