#pragma once

#include "registration/modem/Packet.h"
#include "registration/wizard/WizardServices.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

class CancelDialogRunner;
class CPrintMeView;
class Displayer;
class FieldList;
class MAPIMailer;
class SaveFileChooser;
class StreamFTPToNet;
class TapiHayes;

// base + offset when the program's dialog library has that layout, else the English
// base (so a language without its own layouts still gets its dialog).
int32_t DialogLayoutId(int32_t base, int32_t offset);

// Opens a web address (http or https only) in the desktop's browser: xdg-open started
// through posix_spawn with the address as its one argument, never through a shell.
// False when the address is not a web address or the opener could not be started.
bool OpenWebAddress(const std::string& address);

// The serial device of the modem road for the "CmDv" value: the value when it names a
// serial device ("/dev/tty..." without ".."), else the setting "ModemDevice".
std::string ModemDevicePath(const std::string& deviceName);

// The wizard's send, print and cancel commands (810, 811, 812): the roads by the method
// the owner chose, the status letter written for the product and broadcast (1006), the
// success page, the thank-you page, the registered item mark and the cancel dialog.
// The world outside (the modem's device, the mail program, the save dialog, the print
// view, the desktop's address opener, the cancel dialog's window) comes in through the
// setters, so tests run every road against stand-ins.
class WizardSending : public WizardActions {
public:
    static constexpr int32_t kNoticeRegStatus = 1006;

    using ModemMaker = std::function<std::unique_ptr<TapiHayes>(const std::string& deviceName)>;
    using AddressOpener = std::function<void(const std::string& address)>;
    using FtpSetup = std::function<void(StreamFTPToNet&)>;

    WizardSending();
    ~WizardSending() override;

    bool SendRegistration(RegWind& window) override;
    void MarkItemRegistered(RegWind& window) override;
    void DeleteSelfAtRestart() override;
    bool CancelOrRemind(RegWind& window, bool withOptions) override;

    // 0 to 6 by the wizard field ";MTH" (kSendMethods); 0 when missing or unlisted.
    static int GetMethodIndex(const RegWind& window);
    bool SendByModem(RegWind& window, const FieldList& wizardFields);
    bool SendByMail(RegWind& window);
    // kind 0 fax, 1 mailing.
    bool PrintForm(RegWind& window, int kind);
    bool SendByFtp(RegWind& window);
    // The page REGSUCCESSPAGE names, else the last page.
    static void ShowSuccessPage(RegWind& window);
    // The field lines: each field's code, ':', value and `end` (and a line feed after a
    // carriage return); with flags bit 1, codes beginning with ';', '_' or a lowercase
    // letter are left out. Without a list, the header fields of the last header packet
    // with the wizard fields merged over them.
    void WriteFields(RegWind& window, std::ostream& out, char end, int flags, const FieldList* list);
    // The header fields read back from the header packet, the wizard fields merged over.
    void MergedFields(RegWind& window, FieldList& merged);

    // The letter of the last send attempted in this run, 0 before any.
    char LastResultLetter() const { return m_lastLetter; }
    const Packet& HeaderPacket() const { return m_headerPacket; }

    // The device of the modem road for the "CmDv" value; by default the serial device of
    // "CmDv" when it names one ("/dev/tty..."), else of the setting "ModemDevice".
    void SetModemMaker(ModemMaker maker) { m_modemMaker = std::move(maker); }
    // Called from the waits of a send after the status dialog's step (tests step their
    // fake service there).
    void SetIdleHook(std::function<void()> hook) { m_idleHook = std::move(hook); }
    void SetMailer(MAPIMailer* mailer) { m_mailer = mailer; }
    void SetSaveChooser(SaveFileChooser* chooser) { m_chooser = chooser; }
    // The print view; CPrintMeView::Current() when none is set.
    void SetPrintView(CPrintMeView* view) { m_printView = view; }
    // Opens the thank-you page (the desktop's opener of web addresses by default).
    void SetAddressOpener(AddressOpener opener) { m_opener = std::move(opener); }
    void SetFtpSetup(FtpSetup setup) { m_ftpSetup = std::move(setup); }
    // The window that runs the cancel dialog; the program's dialogs by default.
    void SetCancelRunner(CancelDialogRunner* runner) { m_cancelRunner = runner; }
    // The program the reminder starts again; this program by default.
    void SetProgramPath(std::string path) { m_programPath = std::move(path); }
    // The global trace of the modem road, none by default.
    void SetTraceDisplayer(Displayer* trace) { m_trace = trace; }

private:
    void BuildHeaderPacket(RegWind& window);
    void Idle();

    Packet m_headerPacket;
    bool m_headerPacketMade = false;
    char m_lastLetter = 0;
    bool m_pageMoved = false;

    ModemMaker m_modemMaker;
    std::function<void()> m_idleHook;
    std::unique_ptr<MAPIMailer> m_ownMailer;
    MAPIMailer* m_mailer = nullptr;
    SaveFileChooser* m_chooser = nullptr;
    CPrintMeView* m_printView = nullptr;
    AddressOpener m_opener;
    FtpSetup m_ftpSetup;
    CancelDialogRunner* m_cancelRunner = nullptr;
    std::string m_programPath;
    Displayer* m_trace = nullptr;
};
