#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class Displayer;

// Writes hexadecimal and character dumps of the bytes a device sends and receives into
// a displayer. Without a displayer the dump goes nowhere.
class Dumper {
public:
    explicit Dumper(Displayer* displayer = nullptr) : m_displayer(displayer) {}
    virtual ~Dumper();

    // Not owned.
    void SetDisplayer(Displayer* displayer);
    // Owned: deleted with the dumper or when another displayer is set.
    void SetOwnedDisplayer(std::unique_ptr<Displayer> displayer);
    Displayer* GetDisplayer() const { return m_displayer; }

    // The title line ("\r\n<title> <n>  @ <stamp>", when a title is given), an empty line,
    // then a row per ten bytes: the offset, each byte in hexadecimal, and the bytes as
    // characters (those below 32 and 127 as '.'), a three-blank gap before the sixth.
    virtual void Dump(std::string_view title, const uint8_t* bytes, size_t n, long stamp);

private:
    Displayer* m_displayer;
    std::unique_ptr<Displayer> m_owned;
};
