/*
 * Tests field values against named rules and keeps the shared rules in one process-wide list.
 * Check runs the virtual Evaluate and shows the reason in a message box on failure. A plain
 * constraint tests length and content itself, while a mask constraint leaves the matching to a
 * KeyFilter. The list owns its constraints, so references and pointers obtained from it last until
 * FreeConstraints.
 */
#include "registration/constraints/Constraint.h"

#include "registration/constraints/KeyFilter.h"
#include "registration/core/Messages.h"
#include "registration/core/StringTable.h"
#include "registration/script/ScriptReading.h"

#include <cctype>
#include <iomanip>
#include <vector>

namespace {

const FieldCode kGroup{"CNST"};

std::vector<std::unique_ptr<Constraint>>& Constraints()
{
    // Built on first use, so constraints can be added even while other static objects are being
    // initialised.
    static std::vector<std::unique_ptr<Constraint>> list;
    return list;
}

std::string ReadWord(std::istream& in)
{
    // The width limits a word to 255 characters plus the terminator. The rest of a longer word
    // stays in the stream for the next read; a failed read gives "".
    char word[256] = {};
    in >> std::setw(sizeof word) >> word;
    return word;
}

std::string Message(int number, const char* defaultText)
{
    return LookupLocalString(defaultText, number, kGroup);
}

bool Fail(ConstraintFailure& failure, int message, std::string text, std::string caption)
{
    failure = {message, std::move(text), std::move(caption)};
    return false;
}

bool LooksLikeEmail(const std::string& value)
{
    bool blank = false;
    for (char c : value)
        blank = blank || std::isspace(static_cast<unsigned char>(c));
    return value.find('@') != std::string::npos && value.find('.') != std::string::npos && !blank;
}

} // namespace

Constraint::Constraint(std::istream& in)
{
    ReadNameAndFlags(in);
    m_minimum = ReadScriptNumber(in);
    int32_t maximum = ReadScriptNumber(in);
    // Zero or a negative number keeps the default limit of 32767.
    if (maximum > 0)
        m_maximum = maximum;
}

Constraint::Constraint(std::string name, uint32_t flags, int32_t minimum, int32_t maximum)
    : m_name(std::move(name)), m_flags(flags), m_minimum(minimum), m_maximum(maximum > 0 ? maximum : kNoMaximum)
{
}

void Constraint::ReadNameAndFlags(std::istream& in)
{
    m_name = ReadWord(in);
    m_flags = static_cast<uint32_t>(ReadScriptNumber(in));
}

bool Constraint::Check(const std::string& value) const
{
    ConstraintFailure failure;
    if (Evaluate(value, failure))
        return true;
    ShowRegistrationMessage(failure.caption, failure.text);
    return false;
}

bool Constraint::Evaluate(const std::string& value, ConstraintFailure& failure) const
{
    const auto length = static_cast<int64_t>(value.size());
    // Tested before the length, so an empty required field reports message 1 and not the minimum
    // length.
    if ((m_flags & kConstraintRequired) && value.empty())
        return Fail(failure, 1, Message(1, "The selected field must be filled in"), Message(2, "Required"));
    // This applies to an empty value as well: with a minimum of 3, "" fails with message 4 even
    // without the required flag.
    if (m_minimum > 0 && length < m_minimum)
        return Fail(failure, 4,
                    FormatNumberMessage(Message(4, "The selected field must have a length of at least %ld"), m_minimum),
                    Message(3, "Minimum Length"));
    if (length > m_maximum)
        return Fail(failure, 6,
                    FormatNumberMessage(Message(6, "The selected field can only hold %ld characters"), m_maximum),
                    Message(5, "Maximum Length"));
    // An empty value skips the e-mail test and passes the digits test, having no character to
    // object to. With the digits flag "12a" fails with message 9; with both flags a value must
    // satisfy both tests.
    if (value.empty() || !(m_flags & kConstraintEmail) || LooksLikeEmail(value)) {
        if ((m_flags & kConstraintDigits) && value.find_first_not_of("0123456789") != std::string::npos)
            return Fail(failure, 9, Message(9, "The selected field must contain a number"), Message(2, "Required"));
        return true;
    }
    return Fail(failure, 8, Message(8, "A valid E-Mail address is required"), Message(2, "Required"));
}

bool Constraint::GetMask(std::string& /*mask*/, std::string& /*emptyForm*/) const
{
    return false;
}

MaskConstraint::MaskConstraint(std::istream& in)
{
    // No lengths are read for a mask, so the limits keep their defaults; the mask's own Evaluate
    // does not use them.
    ReadNameAndFlags(in);
    m_flags |= kConstraintMask;
    m_mask = ReadWord(in);
    m_emptyForm = ReadWord(in);
}

MaskConstraint::MaskConstraint(std::string name, uint32_t flags, std::string mask, std::string emptyForm)
    : Constraint(std::move(name), flags | kConstraintMask), m_mask(std::move(mask)), m_emptyForm(std::move(emptyForm))
{
}

bool MaskConstraint::Evaluate(const std::string& value, ConstraintFailure& failure) const
{
    KeyFilter filter(m_mask, m_emptyForm);
    if (m_flags & kConstraintRequired) {
        // Filled completely: an untouched field (empty, or its empty form) never passes.
        if (filter.Fills(value))
            return true;
        return Fail(failure, 0, "The selected field should look like " + m_mask, "Required");
    }
    // What gets past this line is a value that is neither untouched nor complete.
    if (value.empty() || value == m_emptyForm || filter.Fills(value))
        return true;
    return Fail(failure, 0, "The selected field must be completely filled out or not filled out at all", "Required");
}

bool MaskConstraint::GetMask(std::string& mask, std::string& emptyForm) const
{
    mask = m_mask;
    emptyForm = m_emptyForm;
    return true;
}

Constraint& AddConstraint(std::unique_ptr<Constraint> constraint)
{
    Constraints().push_back(std::move(constraint));
    // The reference is to the constraint itself, not to its slot in the vector, so it stays valid
    // when the list grows.
    return *Constraints().back();
}

Constraint* FindConstraint(const std::string& name)
{
    for (const auto& constraint : Constraints()) {
        // Names are not checked for duplicates when added, so the earliest one wins and a later
        // one cannot be found by name.
        if (constraint->Name() == name)
            return constraint.get();
    }
    return nullptr;
}

void FreeConstraints()
{
    Constraints().clear();
}
