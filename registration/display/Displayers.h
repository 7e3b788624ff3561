#pragma once

#include "registration/display/DisplayTargets.h"
#include "registration/display/Displayer.h"

#include <cstdio>
#include <string>

// Writes into a text item of a dialog (the status line of the progress dialog); each
// text replaces what the item showed. It replaces from the start: a line break written
// after a text would otherwise replace the text and leave the line blank.
class DialogStaticDisplayer : public Displayer {
public:
    DialogStaticDisplayer(ItemWindow* dialog, int32_t itemId) : m_dialog(dialog), m_itemId(itemId)
    {
        SetReplace(true);
    }
    void Clear() override;
    void Write(const void* bytes, size_t n) override;

private:
    ItemWindow* m_dialog;
    int32_t m_itemId;
};

// Appends to a multi-line edit control: the one given, or the control with an id looked
// up in a window at each write. Writes go at the real end of the text however long the
// trace grows.
class TextDisplayer : public Displayer {
public:
    TextDisplayer() = default;
    void SetTarget(ItemWindow* window, int32_t id);
    void SetEdit(EditTarget* edit);
    // The control written to now, or none.
    EditTarget* GetEdit() const;

    void Clear() override;
    void Write(const void* bytes, size_t n) override;

protected:
    // Called with 1000 before each write; nothing here.
    virtual void BeforeWrite(long /*amount*/) {}

private:
    ItemWindow* m_window = nullptr;
    int32_t m_id = 0;
    EditTarget* m_edit = nullptr;
};

// Writes to a file, byte for byte ("ModemDump.txt", the modem trace).
class FileDisplayer : public Displayer {
public:
    FileDisplayer() = default;
    ~FileDisplayer() override;
    // Closes the open file and opens the path (as the program writes paths) for writing,
    // emptied; false when it cannot be opened.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_file != nullptr; }
    void Clear() override {}
    void Write(const void* bytes, size_t n) override;

private:
    void Close();
    std::FILE* m_file = nullptr;
};

// The modem trace file's path: "ModemDump.txt" in the registration program's writable
// data folder, which is made when missing.
std::string ModemDumpPath();
