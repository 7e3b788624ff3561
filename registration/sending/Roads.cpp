/*
 * Joins the wizard's fields to two ways of sending, the FTP upload and the printed form. Both run
 * to their end before returning and report success as a bool.
 */
#include "registration/sending/Roads.h"

#include "registration/core/FieldList.h"
#include "registration/display/Displayer.h"
#include "registration/modem/Timer.h"
#include "registration/print/CPrintMeView.h"
#include "registration/sending/StreamFTPToNet.h"

#include <sstream>

std::string FtpFieldBlock(const FieldList& fields)
{
    std::ostringstream block;
    WriteFieldBlock(block, fields, FieldBlockForm::FtpFile);
    return block.str();
}

bool SendByFtp(const FieldList& fields, const std::string& location, Displayer* status, int64_t now,
               const std::function<void()>& showTips, const std::function<void(StreamFTPToNet&)>& configure)
{
    char product[256];
    fields.GetValueCString(FieldCode("PROD"), product);
    StreamFTPToNet sender(location, FtpFileName(product, now), status, true);
    // Runs after construction, so its changes replace the sender's own settings.
    if (configure)
        configure(sender);
    bool sent = sender.Send(FtpFieldBlock(fields));
    if (!sent) {
        if (status)
            status->ShowText("", false);
        // An owner who cancelled gets no tips.
        if (showTips && !CancelRequested())
            showTips();
    }
    return sent;
}

bool PrintForm(CPrintMeView* view, const FieldList& fields, int kind)
{
    if (!view)
        return false;
    view->SetFields(&fields);
    bool printed = view->PrintForm(kind);
    // The view holds only a borrowed pointer, taken back here because the fields may not outlive
    // this call.
    view->SetFields(nullptr);
    return printed;
}
