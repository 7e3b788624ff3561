/*
 * Runs a registration over a dial-up line: it dials, logs on to an X.25 network if the number
 * needs it, exchanges packets with the service and carries out the commands in its reply. The
 * exchange has a fixed order: a type packet, the header packet if there are header fields, the
 * wizard fields, then the reply. SendByModem relies on its caller having built the header packet,
 * and it reports a page turned by the reply through a member the caller clears beforehand and
 * reads afterwards. While it waits, an idle callback steps the status dialog, whose Cancel sets a
 * switch shared with the FTP road.
 */
#include "registration/wizard/WizardSending.h"

#include "platform/Settings.h"
#include "registration/core/FieldList.h"
#include "registration/core/Profile.h"
#include "registration/core/StringTable.h"
#include "registration/dialogs/Dialog.h"
#include "registration/dialogs/StatusDialog.h"
#include "registration/display/Displayers.h"
#include "registration/display/Dumper.h"
#include "registration/modem/PacketBody.h"
#include "registration/modem/PacketExchanger.h"
#include "registration/modem/TapiHayes.h"
#include "registration/modem/X25.h"
#include "registration/sending/ReplyCommands.h"
#include "registration/sending/SendMethods.h"
#include "registration/wizard/RegWind.h"

#include <strings.h>

namespace {

constexpr int32_t kStatusTemplate = 2011;
constexpr int32_t kModemTipsTemplate = 2120;
constexpr int32_t kReceiveTipsTemplate = 2130;
constexpr int32_t kIconChecking = 2014;
constexpr int32_t kIconConnected = 2016;
constexpr int32_t kIconNetwork = 2035;
constexpr int32_t kIconSendingFirst = 2017;
constexpr int32_t kIconSendingLast = 2018;
constexpr int32_t kIconFieldsFirst = 2019;
constexpr int32_t kIconFieldsLast = 2020;
constexpr int32_t kIconDone = 2021;

enum Message {
    kChecking = 1, kSendingProduct = 3, kSendingYours = 4, kReceiving = 5, kFailed = 6, kCancelled = 12,
};

std::string Text(int n)
{
    static const FieldCode kGroup("RGWN");
    switch (n) {
    case kChecking: return LookupLocalString("Checking for modem", n, kGroup);
    case kSendingProduct: return LookupLocalString("Sending Product Info", n, kGroup);
    case kSendingYours: return LookupLocalString("Sending your information", n, kGroup);
    case kReceiving: return LookupLocalString("Receiving information", n, kGroup);
    case kFailed: return LookupLocalString("Connection failed", n, kGroup);
    // kCancelled has no case of its own, so any number not listed above also reads as a
    // cancellation.
    default: return LookupLocalString("Connection Cancelled", n, kGroup);
    }
}

std::string Value(const FieldList& fields, const char* code)
{
    // The returned std::string copies the text out of this local buffer before the buffer goes out
    // of scope.
    char buffer[256];
    return fields.GetValueCString(FieldCode(code), buffer);
}

std::unique_ptr<TapiHayes> MakeModem(const std::string& deviceName)
{
    return std::make_unique<TapiHayes>(ModemDevicePath(deviceName));
}

void SendFields(PacketExchanger& exchanger, Packet& packet, const FieldList& fields, int flags)
{
    // The caller reuses one packet for several sends, so each one must go through Start, fill,
    // Finish and Send in this order.
    packet.Start();
    FieldsToPacket(&packet, &fields, flags);
    packet.Finish();
    exchanger.Send(packet);
}

// The wizard window as the reply's target.
class WindowTarget : public ReplyTarget {
public:
    explicit WindowTarget(RegWind& window) : m_window(window) {}
    void SetFieldFromCommand(const FieldCode& code, std::string_view value, int flags) override
    {
        // The program's own fields (the method, the number dialled) are not the service's.
        if (!IsProgramOwnCode(code))
            m_window.SetFieldFromCommand(code, std::string(value), static_cast<uint32_t>(flags));
    }
    void ShowByCode(const FieldCode& code, bool show) override { m_window.ShowByCode(code, show); }
    bool TurnPage(int command) override
    {
        // Whether the page turned is found by comparing the index before and after the broadcast.
        // A command that leaves the index as it was, such as "next" on a page whose validation
        // fails, therefore answers false.
        const int before = m_window.CurrentIndex();
        m_window.Broadcast(command, 0);
        return m_window.CurrentIndex() != before;
    }
    void RunServiceScript(std::string_view text) override { m_window.ParseScriptText(std::string(text)); }

private:
    RegWind& m_window;
};

} // namespace

std::string ModemDevicePath(const std::string& deviceName)
{
    // rfind with position 0 is a prefix test. "/dev/ttyS0" is used as given, while
    // "/dev/tty/../sda" and an empty value fall through to the setting.
    if (deviceName.rfind("/dev/tty", 0) == 0 && deviceName.find("..") == std::string::npos)
        return deviceName;
    return ServiceSetting("ModemDevice");
}

bool WizardSending::SendByModem(RegWind& window, const FieldList& wizardFields)
{
    const int offset = window.Language().GetOffset();
    auto status = std::make_unique<StatusDialog>(DialogLayoutId(kStatusTemplate, offset), &window);
    // The switch outlives a single send, so it is cleared before the dialog gets its address; a
    // cancel left from an earlier send would otherwise count for this one.
    CancelSwitch() = 0;
    status->SetCancelFlag(&CancelSwitch());
    status->Create();
    // A disabled wizard ignores its close box (see RegWind::OnClose), so it cannot be closed from
    // there while the send runs.
    window.Enable(false);
    // The callback holds a plain pointer to the dialog, so it must be removed before the status
    // dialog is destroyed.
    SetIdleCallback([this, dialog = status.get()](void*) {
        dialog->Step();
        Idle();
    }, &window);
    status->MakeDisplayer(StatusDialog::kStatusItem);
    Displayer* line = status->GetDisplayer();
    auto show = [line](int message) {
        if (line)
            line->ShowText(Text(message), false);
    };
    // The dialog is only hidden here, because the idle callback and the line displayer still refer
    // to it while the tips dialog is open.
    auto hideStatus = [&status] {
        if (status->Peer())
            status->Peer()->SetVisible(false);
    };
    auto tips = [&](int32_t base) {
        Dialog dialog(std::to_string(DialogLayoutId(base, offset)), &window);
        dialog.DoModal();
    };

    std::unique_ptr<TapiHayes> device = m_modemMaker ? m_modemMaker(Value(wizardFields, "CmDv"))
                                                     : MakeModem(Value(wizardFields, "CmDv"));
    FileDisplayer dumpFile;
    Dumper dumper(m_trace);
    device->SetStatusDisplayer(line);
    device->SetTraceDisplayer(m_trace);
    // A wizard field "FNAM" of "ModemDump", in any letter case, turns on tracing into the dump
    // file, and the beep confirms it. If the file cannot be opened, the send goes on with the
    // ordinary trace.
    if (strcasecmp(Value(wizardFields, "FNAM").c_str(), "ModemDump") == 0 && dumpFile.Open(ModemDumpPath())) {
        device->SetTraceDisplayer(&dumpFile);
        dumper.SetDisplayer(&dumpFile);
        device->SetTracing(true);
        window.Beep();
    }
    device->SetDumper(&dumper);

    std::string number = Value(wizardFields, "_CAL");
    if (number.empty())
        number = ServiceSetting("RegistrationNumber");
    // This also tells whether the number needs the X.25 logon. It runs before the "dlpr" prefix is
    // added, so the prefix plays no part in that answer: with "9," and "5551234" the modem dials
    // "9,5551234".
    const bool needsLogon = NormalizePhoneNumber(number);
    number = Value(wizardFields, "dlpr") + number;

    bool sent = false;
    show(kChecking);
    status->SetDialogItemIcon(StatusDialog::kIconItem, kIconChecking);
    if (!device->Dial(number)) {
        device->HangUp();
        // Read once, before the wait below, so the message and the choice of tips agree even if
        // the owner presses Cancel during that wait.
        const bool cancelled = CancelSwitch() != 0;
        show(cancelled ? kCancelled : kFailed);
        DelayTenths(35);
        device->Close();
        hideStatus();
        if (!cancelled)
            tips(kModemTipsTemplate);
    } else {
        status->SetDialogItemIcon(StatusDialog::kIconItem, kIconConnected);
        DelayTenths(5);
        device->Drain(100, 0);
        // Logon is tried only for numbers that need it, and a result other than 0 is a failure
        // that ends the call without the tips dialog.
        if (needsLogon && X25(device.get()).Logon() != 0) {
            if (line)
                line->ShowText(LookupLocalString("X25 Connection failed", kFailed, FieldCode("RGWN")), false);
            DelayTenths(20);
            device->HangUp();
            device->Close();
        } else {
            if (needsLogon)
                status->SetDialogItemIcon(StatusDialog::kIconItem, kIconNetwork);
            // An ExchangeError from any step below skips the remaining ones and leaves sent false.
            try {
                PacketExchanger exchanger(false, device.get());
                exchanger.Start();
                FieldList type;
                // The first successful exchange sets RegisteredOnce further down, so later sends
                // from the same window go out as "Order".
                type.SetCString(FieldCode("TYPE"), window.RegisteredOnce() ? "Order" : "Register");
                Packet packet;
                SendFields(exchanger, packet, type, 0);
                show(kSendingProduct);
                status->StartAnimation(StatusDialog::kIconItem, kIconSendingFirst, kIconSendingLast);
                // With no header fields this packet is left out, and the service gets two packets
                // instead of three before it replies.
                if (window.HeaderFields().Count() > 0)
                    exchanger.Send(m_headerPacket);
                SendFields(exchanger, packet, wizardFields, kSkipUnderscoreCodes);
                show(kSendingYours);
                status->StartAnimation(StatusDialog::kIconItem, kIconFieldsFirst, kIconFieldsLast);
                show(kReceiving);
                Packet reply;
                exchanger.ReceivePacket(reply, true, false, 0);
                status->StopAnimation(kIconChecking);
                DelayTenths(20);
                // The line is closed before the reply is carried out, so commands that turn pages
                // or run script text do not keep the call open.
                device->HangUp();
                device->Close();
                status->SetDialogItemIcon(StatusDialog::kIconItem, kIconDone);

                WindowTarget target(window);
                // Reading starts again at the front of the reply, and the loop takes one command
                // at a time until none is left.
                reply.SetUsed(0);
                CommandRecord record;
                while (NextCommand(reply, record))
                    ExecuteCommand(record, target, m_pageMoved);
                window.SetRegisteredOnce(true);
                // This is true even when the reply turned the page; SendRegistration combines it
                // with m_pageMoved to decide on success.
                sent = true;
            } catch (const ExchangeError&) {
                // An error after Cancel is reported as a cancellation and brings no tips; any
                // other error hides the status dialog and shows them.
                if (CancelSwitch() != 0) {
                    show(kCancelled);
                    DelayTenths(35);
                } else {
                    show(kFailed);
                    hideStatus();
                    tips(kReceiveTipsTemplate);
                }
                device->HangUp();
                device->Close();
            }
        }
    }
    // The callback goes first, since it would step a destroyed dialog if a wait ran after the
    // reset.
    SetIdleCallback(nullptr, nullptr);
    status.reset();
    window.Focus();
    return sent;
}
