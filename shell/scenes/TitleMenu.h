#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the title menu asks of the game around it: the questions and the new-player
// dialog it runs modally, the scenes it leaves for, and its sounds.
class TitleHost {
public:
    virtual ~TitleHost() = default;
    // A yes/no question of that string-table text ("SingleCaption.txt", buttons 137
    // and 136); true when answered yes.
    virtual bool Ask(int textId) = 0;
    // Runs the new-player dialog; true when it was confirmed, with the typed name and
    // the colour wheel's position.
    virtual bool RunNewPlayerDialog(std::string& name, uint8_t& wheelPosition) = 0;
    virtual void EnterHub(const std::string& player, bool irisOut) = 0;
    virtual void EnterOpening(const std::string& player) = 0;
    virtual void EnterChallenge() = 0;
    virtual void EnterCredits() = 0;
    virtual void RunOptions() = 0;
    virtual void Quit() = 0;
    virtual void PlaySound(int soundId) = 0;
};

// The title's menu without its pictures: the player list with its selection, whether
// load and delete can be pressed, and what each command, selection and double click
// does. Player files are made and deleted here; the names come from the caller.
class TitleMenu {
public:
    enum Command : int32_t {
        kChallenge = 1500,
        kCredits = 1501,
        kDelete = 1502,
        kLoad = 1503,
        kOptions = 1504,
        kQuit = 1505,
        kNewPlayer = 1506,
    };
    static constexpr int kDeleteQuestion = 123;
    static constexpr int kQuitQuestion = 124;
    static constexpr int kReplaceQuestion = 198;
    static constexpr int kSelectSound = 1501;
    static constexpr int kChooseSound = 1505;

    explicit TitleMenu(TitleHost& host) : m_host(host) {}

    // Builds the list from the player names, selecting the remembered player (any
    // case) or the first. Answers true when the new-player dialog should open by
    // itself: the list is empty and the logo ended just now.
    bool Fill(std::vector<std::string> names, const char* rememberedName, bool logoEndedNow);

    // The list's selection changed (a click on an entry).
    void Select(int index);
    // A double click on the selected entry goes to the hub with the iris.
    void DoubleClick();
    // A button's command; false for an id that is not one of the menu's.
    bool OnCommand(int32_t id);

    const std::vector<std::string>& Entries() const { return m_entries; }
    int Selection() const { return m_selection; }
    bool LoadEnabled() const { return m_loadEnabled; }
    bool DeleteEnabled() const { return m_deleteEnabled; }

private:
    void GoToHub(bool irisOut);
    void DeleteSelected();
    void NewPlayer();

    TitleHost& m_host;
    std::vector<std::string> m_entries;
    int m_selection = -1;
    bool m_loadEnabled = true;
    bool m_deleteEnabled = false;
    bool m_quitAsked = false;
};
