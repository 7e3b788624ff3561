#pragma once

#include "registration/controls/VkWind.h"
#include "registration/core/FieldList.h"
#include "registration/core/LanguageSetter.h"
#include "registration/wizard/WizardServices.h"

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

class MethodPage;
class PageScript;
class RegFile;
class VkRegPage;
class VkStringList;

// Window flags of the WIND statement.
inline constexpr uint32_t kWindNoDataFile = 0x200;   // neither read nor write the data file
inline constexpr uint32_t kWindTopmost = 0x10000;
inline constexpr uint32_t kWindHidden = 0x20000;

// Wizard commands that controls send up the tree.
enum WizardCommand : int32_t {
    kCmdSend = 810,
    kCmdCancel = 811,
    kCmdCancelWithOptions = 812,
    kCmdPrevious = 2000,
    kCmdNext = 2001,
    kCmdBack2 = 2004,
    kCmdForward2 = 2005,
    kCmdBack3 = 2007,
    kCmdForward3 = 2008,
    kCmdBack5 = 2009,
    kCmdForward5 = 2010,
    kCmdPageRule = 2011,
    kCmdPageButtonBack = 2012,
    kCmdPageButtonNext = 2013,
    kCmdBack4 = 2014,
    kCmdForward4 = 2015,
    kCmdQuit = 2999,
};

// The wizard's main window (WIND): a modeless top-level window with a task-bar entry
// that holds the script's pages, shows one at a time, collects a page's values into the
// wizard field list when it is left, validates when moving forward, pushes the
// initial values into a page when it is shown, and acts on the wizard commands.
class RegWind : public VkWind {
public:
    static constexpr int kMaxPages = 20;
    static constexpr int kIdCancel = 2;

    // Reads the rest of the WIND statement: code, x, y, width, height (plain numbers),
    // flags, title. Without flag 0x200 the data file is read and its global fields become
    // the initial values.
    RegWind(std::istream& in, PageScript* script);
    ~RegWind() override;

    // Appends a page (kind 2: the method page); pages after the first start hidden.
    // False, the page dropped, when the table is full.
    bool AddPage(std::unique_ptr<VkRegPage> page, int kind);
    int PageCount() const { return m_pageCount; }
    int CurrentIndex() const { return m_current; }
    VkRegPage* Page(int index) const;
    VkRegPage* CurrentPage() const { return Page(m_current); }
    MethodPage* GetMethodPage() const { return m_methodPage; }

    // Shows the page (index clamped); moving forward validates the page left. Answers
    // the index shown.
    int ShowPage(int index);
    // Collects the current page into the wizard field list (and that into the initial
    // values); with validate a failing control keeps the page and gets the focus.
    bool CheckPage(bool validate);
    // "U" wizard fields, "P" initial values, "H" header fields; other letters nothing.
    void AddField(char list, const FieldCode& code, const std::string& value);
    FieldList& Fields() { return m_fields; }
    FieldList& InitialValues() { return m_initial; }
    FieldList& HeaderFields() { return m_headers; }

    virtual void SetFieldFromCommand(const FieldCode& code, const std::string& value, uint32_t flags);
    // Reads page-script text from outside into the current page (restricted statements).
    virtual void ParseScriptText(const std::string& text);
    virtual void OnPageButton(int32_t command);
    virtual void OnPageEnter(int /*index*/) {}
    virtual void OnPageLeave(int /*index*/) {}
    // Operation 1 swaps the places of the pages with the two codes; others show a box.
    virtual void Manipulate(int operation, const FieldCode& first, const FieldCode& second);

    intptr_t NotifyParent(VkWind* source, int32_t command, intptr_t value) override;
    virtual intptr_t OnControlCommand(VkWind* source, int32_t command, intptr_t value);
    void RunPageRule();
    // A window command (ids 1 to 5000): Cancel sends the default cancel command.
    void OnCommandRange(int32_t id);
    // Escape.
    void OnEscape() override { OnCommandRange(kIdCancel); }
    // The close box; a disabled window (a send runs) does not answer it.
    void OnClose()
    {
        if (IsEnabled())
            OnCommandRange(kIdCancel);
    }
    void OnLanguageChange(intptr_t value);
    void ClearPages();

    // Script settings.
    void AddWebRegSite(const std::string& url);
    void SetPhones(const std::string& first, const std::string& second);
    void SetMail(bool allowed) { m_mailAllowed = allowed; }
    bool MailAllowed() const { return m_mailAllowed; }
    void SetAppCleanup(uint32_t mask) { m_cleanup = mask; }
    uint32_t AppCleanup() const { return m_cleanup; }
    void GetCommandLineHeaders(const FieldList* headers) { m_headers.Merge(headers); }
    void AddSysParameter(const FieldCode& code, const std::string& value) { AddField('P', code, value); }
    // Fills header field values into the list's items at their "<CODE>" place.
    void DoListSubs(VkStringList& list) const;
    void SetFtpLocation(const std::string& url) { m_ftpLocation = url; }
    const std::string& FtpLocation() const { return m_ftpLocation; }
    void SetSuccessPage(const FieldCode& code) { m_successPage = code; }
    const FieldCode& SuccessPage() const { return m_successPage; }
    void SetRemindId(int32_t id) { m_remindId = id; }
    int32_t RemindId() const { return m_remindId; }
    void SetDefaultCancelCommand(int32_t command) { m_defaultCancel = command; }
    int32_t DefaultCancelCommand() const { return m_defaultCancel; }

    bool IsTopmost() const { return (GetFlags() & kWindTopmost) != 0; }
    // Puts the window above other windows or takes it out of that layer.
    void SetTopmost(bool topmost)
    {
        if (WindowPeer* peer = Peer())
            peer->SetTopmost(topmost);
    }
    const std::string& LanguageCode() const { return m_language; }
    // The code, and the language setter's index and dialog offset when the table holds it.
    void SetLanguageCode(const std::string& code)
    {
        m_language = code;
        m_languageSetter.SetLanguageCode(code);
    }
    const LanguageSetter& Language() const { return m_languageSetter; }
    PageScript* Script() const { return m_script; }

    // Run state.
    void SetThankYouOpened(bool opened) { m_thankYouOpened = opened; }
    bool RegisteredOnce() const { return m_registeredOnce; }
    void SetRegisteredOnce(bool once) { m_registeredOnce = once; }
    bool QuitPosted() const { return m_quitPosted; }
    // What posting the quit message does besides noting it (the application's quit).
    void SetQuitHandler(std::function<void()> handler) { m_quitHandler = std::move(handler); }
    void SetActions(WizardActions* actions) { m_actions = actions ? actions : &m_plainActions; }

    // Merges the initial values and the header fields into the data file and writes it;
    // nothing (true) under flag 0x200. A write that fails answers false and tells the
    // owner, once for a row of failed writes.
    bool WriteDataFile();
    // The data file read at the start; none under flag 0x200.
    RegFile* DataFile() const { return m_regFile.get(); }

private:
    // The write of WriteDataFile without a word to the owner.
    bool SaveDataFile();

    int MoveTo(int index, bool validateForward);
    void PostQuit();
    // Whether the field names a member of a group whose own value is kept.
    bool ChosenByItsGroup(VkRegPage& page, const FieldCode& code) const;
    // "<product> - <page title>", the product being the header field "PRNM" (the page
    // title alone without one); the page title's leading blanks are not shown.
    std::string WindowTitle(const std::string& pageTitle);
    bool CollectTree(VkWind& control, bool validate, std::string& body);

    std::array<VkRegPage*, kMaxPages> m_pages{};
    int m_pageCount = 0;
    int m_current = -1;
    FieldList m_fields;
    FieldList m_initial;
    FieldList m_headers;
    std::unique_ptr<RegFile> m_regFile;
    // The last write of the data file failed and the owner was told.
    bool m_dataFileFailed = false;
    MethodPage* m_methodPage = nullptr;
    PageScript* m_script = nullptr;

    std::string m_ftpLocation;
    FieldCode m_successPage;
    int32_t m_remindId = 0;
    int32_t m_defaultCancel = 0;
    uint32_t m_cleanup = 0;
    bool m_mailAllowed = true;
    std::string m_language = "EN";
    LanguageSetter m_languageSetter;

    bool m_thankYouOpened = false;
    bool m_registeredOnce = false;
    bool m_quitPosted = false;
    std::function<void()> m_quitHandler;
    WizardActions m_plainActions;
    WizardActions* m_actions = &m_plainActions;
};
