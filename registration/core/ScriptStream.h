#pragma once

#include <cstddef>
#include <istream>
#include <streambuf>

// Reads up to the delimiter (consumed, not stored) or until size - 1 characters are
// stored, and terminates buffer. With the delimiter '\n' a trailing CR of a non-empty
// line is dropped. Returns the stream.
std::istream& ReadScriptLine(std::istream& in, char* buffer, size_t size, char delimiter = '\n');

// A read-only character stream over a block of memory it does not own (the page script).
class VkStrStream : public std::istream {
public:
    VkStrStream(const char* memory, size_t length);

    std::istream& ReadLine(char* buffer, size_t size, char delimiter = '\n')
    {
        return ReadScriptLine(*this, buffer, size, delimiter);
    }

private:
    // Reads the block in place; seeking works within it.
    class MemoryBuffer : public std::streambuf {
    public:
        MemoryBuffer(const char* memory, size_t length);

    protected:
        pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
        pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
    };

    MemoryBuffer m_buffer;
};
