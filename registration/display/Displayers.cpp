/*
 * Carries displayed text to three kinds of sink: one item of a dialog, an edit control that grows
 * at its end, and a file. Each sink supplies the clearing and writing beneath the base class's
 * show methods, and drops the text quietly when its window, control or file is absent. The file
 * sink has to be opened before it takes anything.
 */
#include "registration/display/Displayers.h"

#include "platform/FileSystem.h"
#include "platform/UserFolders.h"

void DialogStaticDisplayer::Clear()
{
    if (m_dialog && m_itemId != 0)
        m_dialog->SetItemText(m_itemId, "");
}

void DialogStaticDisplayer::Write(const void* bytes, size_t n)
{
    if (m_dialog && m_itemId != 0)
        m_dialog->SetItemText(m_itemId, std::string_view(static_cast<const char*>(bytes), n));
}

void TextDisplayer::SetTarget(ItemWindow* window, int32_t id)
{
    m_window = window;
    m_id = id;
}

void TextDisplayer::SetEdit(EditTarget* edit)
{
    m_edit = edit;
    m_id = 0;
}

EditTarget* TextDisplayer::GetEdit() const
{
    // A nonzero id wins over a control given directly, which is why SetEdit sets the id back to 0.
    if (m_id != 0)
        return m_window ? m_window->FindEdit(m_id) : nullptr;
    return m_edit;
}

void TextDisplayer::Clear()
{
    if (!IsEnabled())
        return;
    if (EditTarget* edit = GetEdit())
        edit->SetEditText("");
}

void TextDisplayer::Write(const void* bytes, size_t n)
{
    // The enabled state is tested here as well, because ShowChar writes past the base class's own
    // test.
    if (n == 0 || !IsEnabled())
        return;
    EditTarget* edit = GetEdit();
    if (!edit)
        return;
    BeforeWrite(1000);
    // At the real end: a fixed far position would land inside a longer trace.
    size_t end = edit->TextLength();
    edit->SetSelection(end, end);
    edit->ScrollCaretIntoView();
    edit->ReplaceSelection(std::string_view(static_cast<const char*>(bytes), n));
    // Measured again because the text has grown: the earlier end would put the caret before the
    // new text.
    end = edit->TextLength();
    edit->SetSelection(end, end);
    edit->ScrollCaretIntoView();
}

FileDisplayer::~FileDisplayer()
{
    Close();
}

bool FileDisplayer::Open(const std::string& path)
{
    Close();
    // The trace holds personal data: the file is made afresh, its owner's only.
    platform::DeleteFile(path);
    platform::NativeFile made;
    if (made.Create(path, platform::FileAccess::Write, true) != platform::FileError::None)
        return false;
    made.Close();
    // The file exists by now, so "wb" only empties it and it keeps the access rights Create gave
    // it.
    m_file = std::fopen(platform::NativePath(path).c_str(), "wb");
    return m_file != nullptr;
}

void FileDisplayer::Write(const void* bytes, size_t n)
{
    if (m_file && n > 0) {
        std::fwrite(bytes, 1, n, m_file);
        // Flushed at each write, so that the trace up to the last text survives an abrupt end of
        // the program.
        std::fflush(m_file);
    }
}

void FileDisplayer::Close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

std::string ModemDumpPath()
{
    std::string folder = platform::RegistrationDataFolder();
    platform::CreateFolderPath(folder);
    return folder + "ModemDump.txt";
}
