/*
 * Holds the wizard's pages and carries the owner's answers between them, the data file and the
 * sending code. A page's answers are collected by CheckPage into m_fields and from there into
 * m_initial; MoveTo pushes m_initial into the next page, and SaveDataFile stores it. Commands from
 * the pages arrive through NotifyParent and end in OnControlCommand, which moves, sends or quits.
 * The pages belong to the window as children, while m_pages holds plain pointers in wizard order,
 * so both must change together. Anything that deletes pages has to collect their answers first.
 */
#include "registration/wizard/RegWind.h"

#include "registration/constraints/Constraint.h"
#include "registration/controls/Groups.h"
#include "registration/core/Messages.h"
#include "registration/core/RegFile.h"
#include "registration/core/VkStringList.h"
#include "registration/dialogs/Pages.h"
#include "registration/modem/PacketBody.h"
#include "registration/modem/Timer.h"
#include "registration/script/ScriptReading.h"
#include "registration/wizard/PageScript.h"
#include "registration/wizard/ProductPages.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace {

constexpr size_t kTitleLimit = 99;
constexpr size_t kLanguageValueLimit = 49;
constexpr size_t kItemValueLimit = 255;
constexpr uint32_t kFlagKeepOnFirstShow = 0x8000;
constexpr uint32_t kPushFirstShowing = 2;

// Codes that start with '-' are neither collected nor filled from the initial values. They serve
// the page itself, like the language chooser "-Lng".
bool IsControlOnly(const FieldCode& code)
{
    return code.CharAt(0) == '-';
}

// A damaged data file is never written over, so nothing would ever show it: its owner
// is told once, when the wizard reads it.
void TellWhenDamaged(const RegFile& file, RegFile::ReadResult read)
{
    if (read != RegFile::ReadResult::Damaged && read != RegFile::ReadResult::TooLarge)
        return;
    ShowRegistrationMessage("", FormatTextMessage("The registration data file %s is damaged. What could be read from "
                                                  "it is used, and the file is left as it is.",
                                                  file.Path()));
}

} // namespace

RegWind::RegWind(std::istream& in, PageScript* script) : m_script(script)
{
    // The reads follow the order of the statement's arguments: code, x, y, width, height, flags,
    // then the title text. Moving one shifts all those after it.
    SetCode(ReadScriptCode(in));
    const int32_t x = ReadScriptNumber(in);
    const int32_t y = ReadScriptNumber(in);
    const auto width = static_cast<int16_t>(ReadScriptNumber(in));
    const auto height = static_cast<int16_t>(ReadScriptNumber(in));
    const auto flags = static_cast<uint32_t>(ReadScriptNumber(in));
    SetFlags(flags);
    m_successPage = FieldCode("????");
    // With kWindNoDataFile m_regFile stays null, and SaveDataFile then reports success without
    // writing. Otherwise the file's global fields become the first initial values.
    if (!(flags & kWindNoDataFile)) {
        m_regFile = std::make_unique<RegFile>();
        TellWhenDamaged(*m_regFile, m_regFile->Read());
        m_initial.Merge(&m_regFile->GlobalFields());
    }
    SetText(ReadStatementText(in, StatementText::Rule));
    // The backend centres the window on the screen; it is a top-level window of its own.
    SetRect(WindowRect::Placed(x, y, width, height));
    Show(!(flags & kWindHidden));
}

RegWind::~RegWind()
{
    // The file is written while the fields still exist. SaveDataFile is used rather than
    // WriteDataFile, so a failure at this point shows no message.
    SaveDataFile();
    for (int i = m_pageCount - 1; i >= 0; --i)
        RemoveChild(m_pages[static_cast<size_t>(i)]);
    FreeConstraints();
}

bool RegWind::SaveDataFile()
{
    if (!m_regFile)
        return true;
    // The initial values go to the file's global part and the header fields to its section.
    // Answers on the page being shown are included only if CheckPage ran before.
    m_regFile->MergeIntoGlobal(m_initial);
    m_regFile->MergeIntoSection(m_headers);
    return m_regFile->Write();
}

bool RegWind::WriteDataFile()
{
    const bool saved = SaveDataFile();
    // The owner is told at the first failure only; a later success clears the mark, so a new
    // failure is reported again.
    if (!saved && !m_dataFileFailed)
        ShowRegistrationMessage("Registration", "Your details could not be saved in " + m_regFile->Path() + ".");
    m_dataFileFailed = !saved;
    return saved;
}

bool RegWind::AddPage(std::unique_ptr<VkRegPage> page, int kind)
{
    // When the table is full the page is not added and is destroyed on return, since the function
    // owns it.
    if (m_pageCount >= kMaxPages)
        return false;
    if (m_pageCount > 0)
        page->Show(false);
    auto& added = static_cast<VkRegPage&>(AddChild(std::move(page)));
    m_pages[static_cast<size_t>(m_pageCount++)] = &added;
    // Kind 2 is the method page. If the page has another type the cast gives null and the window
    // has no method page.
    if (kind == 2)
        m_methodPage = dynamic_cast<MethodPage*>(&added);
    return true;
}

VkRegPage* RegWind::Page(int index) const
{
    return index >= 0 && index < m_pageCount ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int RegWind::ShowPage(int index)
{
    return MoveTo(index, true);
}

int RegWind::MoveTo(int index, bool validateForward)
{
    if (m_pageCount == 0)
        return m_current;
    // Relative jumps may overshoot: with five pages, index 7 becomes 4 and -1 becomes 0.
    index = std::clamp(index, 0, m_pageCount - 1);
    if (index == m_current)
        return index;
    VkRegPage* leaving = CurrentPage();
    // The chosen method is put into m_fields before CheckPage runs, because CheckPage copies
    // m_fields into m_initial.
    if (leaving && leaving == m_methodPage) {
        std::string code;
        m_methodPage->GetMethodCode(code);
        m_fields.SetCString(FieldCode(";MTH"), code.c_str());
    }
    if (leaving) {
        // Only a move forward is validated, and a failed check keeps the owner on the page. Going
        // back collects the answers as they are.
        if (!CheckPage(validateForward && index > m_current))
            return m_current;
        leaving->Show(false);
        OnPageLeave(m_current);
    }

    m_current = index;
    VkRegPage& page = *m_pages[static_cast<size_t>(index)];
    const uint32_t pushFlags = page.FirstVisit() ? kPushFirstShowing : 0;
    // The values are pushed before OnShowing, since a page such as ModemPage adjusts its controls
    // there from the states it finds.
    for (size_t i = 0; i < m_initial.Count(); ++i) {
        const Field& field = m_initial.At(i);
        if (!IsControlOnly(field.GetCode()) && !ChosenByItsGroup(page, field.GetCode()))
            SetFieldFromCommand(field.GetCode(), std::string(field.Value().View()), pushFlags);
    }
    page.SetFirstVisit(false);

    OnPageEnter(index);
    page.OnShowing();
    page.Show(true);
    const std::string title = WindowTitle(page.GetValue().substr(0, kTitleLimit));
    if (!title.empty())
        SetText(title);
    page.RestoreFocus();
    return index;
}

std::string RegWind::WindowTitle(const std::string& pageTitle)
{
    // A title of blanks gives an empty string, and MoveTo then leaves the window's text alone.
    // With a "PRNM" header of "Atlas" the page title "Welcome" becomes "Atlas - Welcome".
    const size_t first = pageTitle.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const std::string title = pageTitle.substr(first);
    char buffer[256];
    const std::string product = m_headers.GetValueCString(FieldCode("PRNM"), buffer);
    return product.empty() ? title : product + " - " + title;
}

bool RegWind::ChosenByItsGroup(VkRegPage& page, const FieldCode& code) const
{
    // A group's member was collected with the group, but the group's own value says
    // which member is chosen: the member's older value would undo a choice made since.
    VkWind* control = page.FindByCode(code);
    VkWind* group = control ? control->Parent() : nullptr;
    return dynamic_cast<VkGroupWindow*>(group) && !IsControlOnly(group->GetCode()) &&
           m_initial.Find(group->GetCode()) != nullptr;
}

void RegWind::SetFieldFromCommand(const FieldCode& code, const std::string& value, uint32_t flags)
{
    VkRegPage* page = CurrentPage();
    VkWind* control = page ? page->FindByCode(code) : nullptr;
    if (!control)
        return;
    // Such controls keep the script's own value when their page is first shown; on later visits
    // they are filled like the others, which brings back what the owner typed.
    if ((flags & kPushFirstShowing) && (control->GetFlags() & (kFlagNoPreset | kFlagKeepOnFirstShow)))
        return;
    // The parent stands for its children as one value, so a part is not set by itself. CollectTree
    // likewise does not descend into such a parent.
    if (control->Parent() && (control->Parent()->GetFlags() & kFlagOneField))
        return;
    control->SetValue(value);
}

bool RegWind::CollectTree(VkWind& control, bool validate, std::string& body)
{
    // Parents come before their children, and the first control that fails gets the focus and ends
    // the walk.
    if (validate && !control.Validate()) {
        control.FocusSelect(0, 32767);
        return false;
    }
    if (!IsControlOnly(control.GetCode())) {
        // Each item is the four characters of the code, a colon, the answer cut to 255 characters
        // and a zero byte, as in "PRNM:Atlas" plus the zero.
        body.append(control.GetCode().Data(), 4);
        body += ':';
        body += control.GetAnswer().substr(0, kItemValueLimit);
        body += '\0';
    }
    if (!(control.GetFlags() & kFlagOneField)) {
        for (size_t i = 0; i < control.ChildCount(); ++i) {
            if (!CollectTree(*control.Child(i), validate, body))
                return false;
        }
    }
    return true;
}

bool RegWind::CheckPage(bool validate)
{
    VkRegPage* page = CurrentPage();
    if (!page)
        return true;
    std::string body;
    // On failure nothing is merged, so the fields keep their earlier values. With validate false
    // the walk cannot fail.
    if (!CollectTree(*page, validate, body))
        return false;
    // An empty item with the code "ZZZZ" closes the body before it is read back as fields.
    body.append("ZZZZ:", 5);
    body += '\0';
    Packet packet;
    packet.Append(body.data(), static_cast<long>(body.size()));
    packet.Finish();
    FieldList collected;
    PacketToFields(packet, nullptr, &collected, 0);
    // The order matters: m_initial takes its values from m_fields, so the new answers must be
    // there first. Later pages and the data file then see them.
    m_fields.Merge(&collected);
    m_initial.Merge(&m_fields);
    return true;
}

void RegWind::AddField(char list, const FieldCode& code, const std::string& value)
{
    // 'U' names the user's fields, 'P' the initial values and 'H' the headers; a field for any
    // other letter is dropped.
    FieldList* target = list == 'U' ? &m_fields : list == 'P' ? &m_initial : list == 'H' ? &m_headers : nullptr;
    if (target)
        target->Set(code, value.data(), value.size());
}

void RegWind::ParseScriptText(const std::string& text)
{
    if (!m_script)
        return;
    const int before = m_current;
    std::istringstream in(text);
    VkRegPage* previous = m_script->CurrentPage();
    // Controls in the text go onto the page the owner is looking at. The reader's own page is put
    // back afterwards, so that a script still being read continues where it was.
    m_script->SetCurrentPage(CurrentPage());
    m_script->Parse(&in, StatementSet::Restricted);
    m_script->SetCurrentPage(previous);
    // Back to where the owner was; the page was already collected when it was left.
    MoveTo(before, false);
}

void RegWind::OnPageButton(int32_t command)
{
    if (command == kCmdPageButtonBack)
        NotifyParent(this, kCmdPrevious, 0);
    else if (command == kCmdPageButtonNext)
        NotifyParent(this, kCmdNext, 0);
}

void RegWind::Manipulate(int operation, const FieldCode& first, const FieldCode& second)
{
    // Operation 1 swaps the places of two pages in the wizard's order. Nothing happens unless both
    // codes are found.
    if (operation != 1) {
        ShowRegistrationMessage("Bad Manipulate Command", "Bad Manipulate Command");
        return;
    }
    VkRegPage** a = nullptr;
    VkRegPage** b = nullptr;
    for (int i = 0; i < m_pageCount; ++i) {
        VkRegPage*& slot = m_pages[static_cast<size_t>(i)];
        if (!a && slot->GetCode() == first)
            a = &slot;
        else if (!b && slot->GetCode() == second)
            b = &slot;
    }
    if (a && b)
        std::swap(*a, *b);
}

intptr_t RegWind::NotifyParent(VkWind* source, int32_t command, intptr_t value)
{
    return OnControlCommand(source, command, value);
}

intptr_t RegWind::OnControlCommand(VkWind* source, int32_t command, intptr_t value)
{
    if (command == kNoticeSelectionChanged && source && source->GetCode() == FieldCode("-Lng")) {
        // Changing the language deletes the pages, including the chooser that is sending this
        // notice. The call is therefore postponed until the notice has returned.
        PostCall([this, value] { OnLanguageChange(value); });
        return 0;
    }
    switch (command) {
    case kCmdSend:
        // The current page has not been left, so its answers are collected here without validation
        // before sending.
        CheckPage(false);
        if (m_actions->SendRegistration(*this)) {
            m_actions->MarkItemRegistered(*this);
            if (m_cleanup & 1)
                m_actions->DeleteSelfAtRestart();
        }
        // The data file is written whether or not the sending succeeded, so the answers survive a
        // failed attempt.
        WriteDataFile();
        break;
    case kCmdCancel:
    case kCmdCancelWithOptions:
        if (m_actions->CancelOrRemind(*this, command == kCmdCancelWithOptions)) {
            Focus();
            CheckPage(false);
            PostQuit();
        }
        break;
    case kCmdPrevious:
        if (m_current > 0)
            ShowPage(m_current - 1);
        break;
    case kCmdNext:
        if (m_current < m_pageCount - 1)
            ShowPage(m_current + 1);
        break;
    // These jumps need no range check of their own because MoveTo clamps the index.
    case kCmdBack2: ShowPage(m_current - 2); break;
    case kCmdForward2: ShowPage(m_current + 2); break;
    case kCmdBack3: ShowPage(m_current - 3); break;
    case kCmdForward3: ShowPage(m_current + 3); break;
    case kCmdBack4: ShowPage(m_current - 4); break;
    case kCmdForward4: ShowPage(m_current + 4); break;
    case kCmdBack5: ShowPage(m_current - 5); break;
    case kCmdForward5: ShowPage(m_current + 5); break;
    case kCmdPageRule: RunPageRule(); break;
    case kCmdPageButtonBack:
    case kCmdPageButtonNext: OnPageButton(command); break;
    case kCmdQuit:
        CheckPage(false);
        PostQuit();
        break;
    default: break;
    }
    // Checked after each command that reaches this point; m_quitPosted keeps a command that has
    // already quit from quitting twice.
    if (m_thankYouOpened && !m_quitPosted) {
        CheckPage(false);
        PostQuit();
    }
    return 0;
}

void RegWind::RunPageRule()
{
    VkRegPage* page = CurrentPage();
    if (!page || page->Rules().empty())
        return;
    // Only the page's first rule is used. "NXTC ABCD 4 6" goes to page index 4 when control ABCD
    // has a state other than 0, else to index 6; other keywords are ignored.
    std::istringstream rule(page->Rules().front());
    std::string keyword;
    rule >> std::setw(static_cast<int>(kTitleLimit)) >> keyword;
    const FieldCode code = ReadScriptCode(rule);
    const int32_t ifSet = ReadScriptNumber(rule);
    const int32_t ifClear = ReadScriptNumber(rule);
    if (keyword != "NXTC")
        return;
    auto* control = dynamic_cast<VkControl*>(page->FindByCode(code));
    if (control)
        ShowPage(control->GetState() != 0 ? ifSet : ifClear);
}

void RegWind::OnCommandRange(int32_t id)
{
    // Without a default cancel command the cancel id does nothing.
    if (id == kIdCancel && m_defaultCancel != 0)
        NotifyParent(this, m_defaultCancel, 0);
}

void RegWind::OnLanguageChange(intptr_t value)
{
    VkWind* chooser = FindByCode(FieldCode("-Lng"));
    if (!chooser || !m_script)
        return;
    // The second word of the chooser's text is the language code: "English ENU" gives "ENU". A
    // text of one word, or a language without a script, ends here before anything is deleted.
    std::istringstream words(chooser->GetValue().substr(0, kLanguageValueLimit));
    std::string first, code;
    words >> first >> code;
    if (code.empty() || !m_script->HasLanguage(code))
        return;

    const int remembered = m_current;
    SetLanguageCode(code);
    // The answers on the current page exist only in its controls, which ClearPages is about to
    // delete.
    CheckPage(false);
    // Pages the owner has seen are not shown for the first time again, so that fields
    // kept from presets on a first showing (0x200, 0x8000) get back what was typed.
    std::array<bool, kMaxPages> seen{};
    for (int i = 0; i < m_pageCount; ++i)
        seen[static_cast<size_t>(i)] = !m_pages[static_cast<size_t>(i)]->FirstVisit();
    ClearPages();
    m_script->LoadLanguage(code);
    for (int i = 0; i < m_pageCount; ++i) {
        if (seen[static_cast<size_t>(i)])
            m_pages[static_cast<size_t>(i)]->SetFirstVisit(false);
    }
    // The values come back through the initial values; nothing is validated on the way.
    MoveTo(remembered, false);
    // "-Lng" is a control-only code, so the push from the initial values skips it and the choice
    // has to be restored by hand.
    if (auto* again = dynamic_cast<VkControl*>(FindByCode(FieldCode("-Lng"))))
        again->SetState(static_cast<int32_t>(value));
}

void RegWind::ClearPages()
{
    for (int i = m_pageCount - 1; i >= 0; --i) {
        VkRegPage* page = m_pages[static_cast<size_t>(i)];
        // The page is marked as dying before its removal, so the mark is already set while it is
        // taken apart.
        page->SetDying(true);
        RemoveChild(page);
        m_pages[static_cast<size_t>(i)] = nullptr;
    }
    if (m_script)
        m_script->ForgetPages();
    FreeConstraints();
    m_pageCount = 0;
    // With -1 no page counts as current, so the next MoveTo collects nothing and does not take
    // page 0 for the one already shown.
    m_current = -1;
    m_methodPage = nullptr;
    m_registeredOnce = false;
    m_remindId = 0;
}

void RegWind::AddWebRegSite(const std::string& url)
{
    // An address read before the method page has been added is dropped.
    if (m_methodPage)
        m_methodPage->AddWebRegSite(url);
}

void RegWind::SetPhones(const std::string& first, const std::string& second)
{
    if (m_script && m_script->CurrentModemPage())
        m_script->CurrentModemPage()->SetPhones(first, second);
}

void RegWind::DoListSubs(VkStringList& list) const
{
    for (int i = 0; i < list.Count(); ++i) {
        const std::string& item = *list.At(i);
        size_t open = item.find('<');
        // A placeholder is '<', four characters and '>'. In "a<b <PRNM>" the first '<' has no '>'
        // five places on, so the search goes on to the second.
        while (open != std::string::npos && !(open + 5 < item.size() && item[open + 5] == '>'))
            open = item.find('<', open + 1);
        if (open == std::string::npos)
            continue;
        const FieldCode code = FieldCode::FromBytes(reinterpret_cast<const uint8_t*>(item.data() + open + 1));
        // With "Thank you for <PRNM>!" open is 14, the code takes 15 to 18 and the rest starts at
        // 20. The new text is complete before SetString replaces the item it was built from.
        std::string replaced = item.substr(0, open) + std::string(m_headers.GetValue(code).View()) + item.substr(open + 6);
        list.SetString(i, replaced.c_str());
    }
}

void RegWind::PostQuit()
{
    // Set before the handler is called, so that a command arriving from within it already sees
    // that the quit was posted.
    m_quitPosted = true;
    if (m_quitHandler)
        m_quitHandler();
}
