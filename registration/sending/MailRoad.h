#pragma once

#include <string>

class FieldList;
class MAPIMailer;

// Where the owner picks the file of a registration saved for mailing by hand: the
// wizard's save dialog (overwrite prompt, read-only box hidden), or a test's answer.
class SaveFileChooser {
public:
    virtual ~SaveFileChooser() = default;
    // A dialog titled `title` proposing `proposedPath`; false when the owner cancelled,
    // else the chosen path.
    virtual bool Choose(const std::string& title, const std::string& proposedPath, std::string& path) = 0;
};

// The e-mail road of the sending flow. With the mail program allowed (SETMAIL) and
// present, the field block goes to the service's address as a message's text; else the
// owner saves it into a file to attach by hand, headed by message 9: told first (message
// 14) when no mail program took it, the file proposed in the documents folder under the
// name of message 11. `fields` are the header fields with the wizard's fields merged
// over them. Failures show message 7. The boxes and the save dialog are titled with
// the product's name ("PRNM").
bool SendByMail(const FieldList& fields, bool mailAllowed, MAPIMailer& mailer, SaveFileChooser& chooser);

// "<last name or Unknown> <product> Registration".
std::string MailSubject(const FieldList& fields);

// Reads the saved file's header (string resource 2022) from "SavedFileHeader.txt" in the
// registration content folder; false when it is missing.
bool LoadMailContent(const std::string& contentFolder);
