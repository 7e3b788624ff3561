/*
 * Keeps the title's player list, its selection and the enabled state of load and delete, and turns
 * commands into calls on the host. Fill sets the list, Select and DeleteSelected move the
 * selection, and both ways to the hub pass through GoToHub, which checks the index first. The host
 * supplies questions, sounds and scene changes, while player files are made and deleted here.
 */
#include "shell/scenes/TitleMenu.h"

#include "shell/app/FileNotice.h"
#include "shell/scenes/NewPlayer.h"
#include "shell/scenes/PlayerFile.h"

#include <utility>

bool TitleMenu::Fill(std::vector<std::string> names, const char* rememberedName, bool logoEndedNow)
{
    m_entries = std::move(names);
    // Name lookup before :: skips functions, so the member NewPlayer() does not hide this
    // qualifier.
    m_selection = NewPlayer::InitialSelection(m_entries, rememberedName);
    m_deleteEnabled = !m_entries.empty();
    m_loadEnabled = !m_entries.empty();
    return m_entries.empty() && logoEndedNow;
}

void TitleMenu::Select(int index)
{
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return;
    m_selection = index;
    m_host.PlaySound(kSelectSound);
    m_loadEnabled = true;
    m_deleteEnabled = true;
}

void TitleMenu::DoubleClick()
{
    if (m_selection < 0)
        return;
    m_host.PlaySound(kChooseSound);
    GoToHub(true);
}

void TitleMenu::GoToHub(bool irisOut)
{
    if (m_selection < 0 || m_selection >= static_cast<int>(m_entries.size()))
        return;
    m_host.EnterHub(m_entries[static_cast<size_t>(m_selection)], irisOut);
}

void TitleMenu::DeleteSelected()
{
    if (m_selection < 0 || !m_host.Ask(kDeleteQuestion))
        return;
    // An entry whose file cannot be removed stays listed.
    if (PlayerFile::Delete(m_entries[static_cast<size_t>(m_selection)].c_str()) != kNoError)
        return;
    m_entries.erase(m_entries.begin() + m_selection);
    // The first entry is selected after a deletion: removing index 2 of three gives 0, removing
    // the last one left gives -1.
    m_selection = m_entries.empty() ? -1 : 0;
    if (m_selection < 0) {
        m_loadEnabled = false;
        m_deleteEnabled = false;
    }
}

void TitleMenu::NewPlayer()
{
    std::string name;
    uint8_t wheel = 0;
    if (!m_host.RunNewPlayerDialog(name, wheel) || !NewPlayer::IsConfirmableName(name.c_str()))
        return;
    if (PlayerFile::Exists(name.c_str()) && !m_host.Ask(kReplaceQuestion))
        return;
    // A nonzero code takes the error path, so the opening is entered only after Create returned
    // zero.
    if (ErrorCode err = NewPlayer::Create(name.c_str(), wheel)) {
        String path;
        PlayerFile::MakePath(name.c_str(), path);
        TellFileTrouble(FileTrouble::CannotMakePlayer, err, path);
        return;
    }
    m_host.EnterOpening(name);
}

bool TitleMenu::OnCommand(int32_t id)
{
    switch (id) {
    case kChallenge: m_host.EnterChallenge(); return true;
    case kCredits: m_host.EnterCredits(); return true;
    case kDelete: DeleteSelected(); return true;
    case kLoad: GoToHub(false); return true;
    case kOptions: m_host.RunOptions(); return true;
    case kQuit:
        if (!m_quitAsked) {
            // Set while the modal question is open, so a second quit command arriving meanwhile is
            // swallowed instead of asking again.
            m_quitAsked = true;
            if (m_host.Ask(kQuitQuestion))
                m_host.Quit();
            m_quitAsked = false;
        }
        return true;
    case kNewPlayer: NewPlayer(); return true;
    default: return false;
    }
}
