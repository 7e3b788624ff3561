/*
 * Carries out the wizard's send and cancel commands. A send picks its road from the chosen method,
 * runs it, shows the success page, then saves the data file and records and broadcasts a status
 * letter whatever the outcome. The header fields are packed once at the start of a send, and the
 * mail, print and FTP roads read them back from that packet with the wizard fields laid over them.
 * The last letter is kept for the cancel dialog, which receives it with the product's details.
 */
#include "registration/wizard/WizardSending.h"

#include "platform/ProgramFile.h"
#include "platform/UrlOpener.h"
#include "registration/core/FieldList.h"
#include "registration/core/ItemCodeKeeper.h"
#include "registration/core/RegFile.h"
#include "registration/core/Utilities.h"
#include "registration/core/VkStringList.h"
#include "registration/dialogs/CancelDialog.h"
#include "registration/dialogs/Dialog.h"
#include "registration/dialogs/DialogTemplate.h"
#include "registration/dialogs/Pages.h"
#include "registration/dialogs/StatusDialog.h"
#include "registration/modem/PacketBody.h"
#include "registration/modem/TapiHayes.h"
#include "registration/print/CPrintMeView.h"
#include "registration/sending/MAPIMailer.h"
#include "registration/sending/MailRoad.h"
#include "registration/sending/Roads.h"
#include "registration/sending/SendMethods.h"
#include "registration/status/CancelOrRemind.h"
#include "registration/status/RegStatus.h"
#include "registration/wizard/PageScript.h"
#include "registration/wizard/ProductPages.h"
#include "registration/wizard/RegWind.h"

#include <ctime>
#include <ostream>
#include <sstream>

namespace {

constexpr int32_t kFtpStatusIcon = 2042;
constexpr int32_t kStatusTemplate = 2011;
constexpr int32_t kFtpTipsTemplate = 2140;
constexpr size_t kAddressLimit = 255;
constexpr int kSkipInternalCodes = 1;

std::string HeaderValue(RegWind& window, const char* code)
{
    char buffer[256];
    return window.HeaderFields().GetValueCString(FieldCode(code), buffer);
}

// Without a save dialog the owner cannot choose a file: the saved-file road fails.
class NoChooser : public SaveFileChooser {
public:
    bool Choose(const std::string&, const std::string&, std::string&) override { return false; }
};

} // namespace

bool OpenWebAddress(const std::string& address)
{
    return platform::OpenUrl(address) == 0;
}

int32_t DialogLayoutId(int32_t base, int32_t offset)
{
    // With base 2140 and offset 100, for example, layout 2240 is used if the library has it, else
    // 2140.
    return DialogLibrary::Program().Find(base + offset) ? base + offset : base;
}

// m_mailer starts at the owned mailer, which works because m_ownMailer is declared, and so
// initialized, before it. SetMailer replaces only the pointer and takes no ownership.
WizardSending::WizardSending() : m_ownMailer(std::make_unique<MAPIMailer>()), m_mailer(m_ownMailer.get()) {}

// Defined here because the header only forward-declares MAPIMailer, and its unique_ptr needs the
// complete type to delete it.
WizardSending::~WizardSending() = default;

int WizardSending::GetMethodIndex(const RegWind& window)
{
    // The cast is needed because Fields() has no const overload; the list is only read here.
    auto& fields = const_cast<RegWind&>(window).Fields();
    return ::GetMethodIndex(fields.GetValue(FieldCode(";MTH")).View());
}

void WizardSending::BuildHeaderPacket(RegWind& window)
{
    m_headerPacket.Start();
    FieldsToPacket(&m_headerPacket, &window.HeaderFields(), 0);
    m_headerPacket.Finish();
    m_headerPacketMade = true;
}

void WizardSending::MergedFields(RegWind& window, FieldList& merged)
{
    // The packet is built here only if none exists yet. Header fields changed after the last build
    // do not show up in the merged list until SendRegistration builds the packet again.
    if (!m_headerPacketMade)
        BuildHeaderPacket(window);
    // Header fields go in first so that a wizard field with the same code wins. The list is not
    // cleared beforehand, so callers pass an empty one.
    PacketToFields(m_headerPacket, nullptr, &merged, 0);
    merged.Merge(&window.Fields());
}

void WizardSending::WriteFields(RegWind& window, std::ostream& out, char end, int flags, const FieldList* list)
{
    // Declared outside the if because list may point to it for the whole loop.
    FieldList merged;
    if (!list) {
        MergedFields(window, merged);
        list = &merged;
    }
    for (size_t i = 0; i < list->Count(); ++i) {
        const Field& field = list->At(i);
        if ((flags & kSkipInternalCodes) && field.IsInternal())
            continue;
        field.WriteWithEnd(out, end);
        // A carriage return as end gives CR LF lines; other end characters stand alone.
        if (end == '\r')
            out.put('\n');
    }
}

bool WizardSending::SendRegistration(RegWind& window)
{
    // This letter stands unless the road succeeds, so a failed send is recorded as 'F' and
    // broadcast as "RF".
    char letter = 'F';
    const int index = GetMethodIndex(window);
    // A missing or unlisted method gives index 0, so the table is read within its range.
    const SendRoad road = kSendMethods[index].road;

    // The roads' dialogs and the mail program's window come above the wizard.
    window.SetTopmost(false);
    BuildHeaderPacket(window);
    FieldList wizardFields;
    wizardFields.Merge(&window.Fields());
    if (m_trace) {
        std::ostringstream lines;
        WriteFields(window, lines, '\n', 0, &wizardFields);
        m_trace->ShowText(lines.str(), false);
    }

    bool success = false;
    switch (road) {
    case SendRoad::Modem:
        // Cleared for each send, since a page turn left from an earlier reply would make this one
        // count as failed.
        m_pageMoved = false;
        // A reply that turned the page means the service wants more from the owner.
        success = SendByModem(window, wizardFields) && !m_pageMoved;
        break;
    case SendRoad::Mail: success = SendByMail(window); break;
    case SendRoad::PrintMailing: success = PrintForm(window, CPrintMeView::kMailing); break;
    case SendRoad::PrintFax: success = PrintForm(window, CPrintMeView::kFax); break;
    case SendRoad::Ftp: success = SendByFtp(window); break;
    // This road sends nothing and counts as a success: it gets its own letter but no success page.
    case SendRoad::None: success = true; break;
    }
    if (success)
        letter = kSendMethods[index].successLetter;

    if (success && road != SendRoad::None)
        ShowSuccessPage(window);
    if (success && road == SendRoad::Ftp) {
        // A missing script, a missing list and an empty list all leave the address empty, and then
        // no thank-you page is opened.
        const VkStringList* urls = window.Script() ? window.Script()->FindList("thankyouURLs") : nullptr;
        const std::string first = urls && urls->Count() > 0 ? urls->At(0)->substr(0, kAddressLimit) : "";
        if (!first.empty()) {
            if (m_opener)
                m_opener(first);
            else
                OpenWebAddress(first);
            window.SetThankYouOpened(true);
        }
    }
    // IsTopmost reads the window's flags, which the SetTopmost(false) above does not change, so it
    // still tells whether the window belongs in the top layer.
    if (window.IsTopmost())
        window.SetTopmost(true);

    // The result is not needed here, because WriteDataFile tells the owner about a failed write
    // itself.
    window.WriteDataFile();
    WriteRegStatus(ProductStatusCode(HeaderValue(window, "PROD")), letter);
    m_lastLetter = letter;
    const std::string notice = std::string("R") + letter;
    // Receivers get a pointer into the local string, valid only during the broadcast; one that
    // needs the text later must copy it.
    window.Broadcast(kNoticeRegStatus, reinterpret_cast<intptr_t>(notice.c_str()));
    return success;
}

void WizardSending::ShowSuccessPage(RegWind& window)
{
    int target = window.PageCount() - 1;
    if (window.SuccessPage() != FieldCode("????")) {
        for (int i = 0; i < window.PageCount(); ++i) {
            if (window.Page(i)->GetCode() == window.SuccessPage()) {
                target = i;
                break;
            }
        }
    }
    window.ShowPage(target);
}

bool WizardSending::SendByMail(RegWind& window)
{
    FieldList merged;
    MergedFields(window, merged);
    NoChooser none;
    return ::SendByMail(merged, window.MailAllowed(), *m_mailer, m_chooser ? *m_chooser : none);
}

bool WizardSending::PrintForm(RegWind& window, int kind)
{
    // A view that was set goes before the current one. With neither, the road fails and the send
    // is recorded as 'F'.
    CPrintMeView* view = m_printView ? m_printView : CPrintMeView::Current();
    if (!view)
        return false;
    FieldList merged;
    MergedFields(window, merged);
    // An age class of 0 is replaced by 2 before the form is printed.
    view->SetAgeClass(MethodPage::CurrentAgeClass() ? MethodPage::CurrentAgeClass() : 2);
    return ::PrintForm(view, merged, kind);
}

bool WizardSending::SendByFtp(RegWind& window)
{
    const int offset = window.Language().GetOffset();
    auto status = std::make_unique<StatusDialog>(DialogLayoutId(kStatusTemplate, offset), &window);
    // Cleared before the dialog gets its address, as this switch is shared with the modem road and
    // may still hold an earlier cancel.
    CancelSwitch() = 0;
    status->SetCancelFlag(&CancelSwitch());
    status->Create();
    status->MakeDisplayer(StatusDialog::kStatusItem);
    status->SetDialogItemIcon(StatusDialog::kIconItem, kFtpStatusIcon);
    window.Enable(false);
    // As on the modem road, the callback keeps a plain pointer to the dialog and must be removed
    // before the dialog is.
    SetIdleCallback([this, dialog = status.get()](void*) {
        dialog->Step();
        Idle();
    }, &window);

    FieldList merged;
    MergedFields(window, merged);
    auto tips = [&] {
        Dialog dialog(std::to_string(DialogLayoutId(kFtpTipsTemplate, offset)), &window);
        dialog.DoModal();
    };
    // The deployment's "FtpLocation" setting names the look-up address over the script's.
    std::string location = ServiceSetting("FtpLocation");
    if (location.empty())
        location = window.FtpLocation();
    const bool sent = ::SendByFtp(merged, location, status->GetDisplayer(), std::time(nullptr), tips, m_ftpSetup);
    // The callback is removed before the dialog it points to is destroyed.
    SetIdleCallback(nullptr, nullptr);
    status.reset();
    return sent;
}

void WizardSending::Idle()
{
    // Both roads with a status dialog call this after each step of it; without a hook nothing
    // happens.
    if (m_idleHook)
        m_idleHook();
}

void WizardSending::MarkItemRegistered(RegWind& window)
{
    // Without the data file (WIND flag 0x200) there is no section to keep the mark in.
    RegFile* file = window.DataFile();
    if (!file)
        return;
    // The section is looked up by the "MFGR" and "PROD" header values and added when the file has
    // none, so the mark has a place even for a product not yet in the file.
    FieldList& section = file->FindOrAddSection(FieldCode(HeaderValue(window, "MFGR").c_str()),
                                                FieldCode(HeaderValue(window, "PROD").c_str()));
    ItemCodeKeeper(window.HeaderFields()).MarkRegistered(&section);
}

// The leading :: in the body selects the free function of the same name; without it the method
// would call itself endlessly.
void WizardSending::DeleteSelfAtRestart()
{
    ::DeleteSelfAtRestart();
}

bool WizardSending::CancelOrRemind(RegWind& window, bool withOptions)
{
    CancelRequest request;
    request.remindTemplate = window.RemindId();
    request.languageOffset = window.Language().GetOffset();
    request.productCode = HeaderValue(window, "PROD");
    request.productName = HeaderValue(window, "PRNM");
    // English is passed on as an empty language, other codes as they are.
    request.language = window.LanguageCode() == "EN" ? "" : window.LanguageCode();
    request.programPath = m_programPath.empty() ? platform::ProgramFilePath() : m_programPath;
    // This is 0 when no send has been attempted in this run.
    request.lastResultLetter = m_lastLetter;
    request.options = withOptions;
    request.cleanupMask = static_cast<int>(window.AppCleanup());
    // Built in either case but used only when no runner was set; it lives until the call returns.
    DialogCancelRunner programDialogs(&window);
    return ::CancelOrRemind(request, m_cancelRunner ? *m_cancelRunner : programDialogs);
}
