/*
 * Keeps coded values as a vector of owned fields and writes them out as a text block. Additions
 * pass through Set, whose linear Find decides between replacing a value in place, which keeps the
 * field's position, and appending. Merge and the other setters feed that same path, while the
 * getters turn an absent code into an empty value.
 */
#include "registration/core/FieldList.h"

#include <cstring>
#include <ostream>

void FieldList::Set(const FieldCode& code, const void* bytes, size_t length)
{
    if (Field* field = Find(code)) {
        field->SetValue(bytes, length);
        return;
    }
    // Each field is allocated on its own, so a pointer got from Find stays good when the vector
    // grows.
    m_fields.push_back(std::make_unique<Field>(code, bytes, length));
}

void FieldList::SetCString(const FieldCode& code, const char* text)
{
    Set(code, text, std::strlen(text));
}

Field* FieldList::Find(const FieldCode& code, int* position)
{
    return const_cast<Field*>(static_cast<const FieldList*>(this)->Find(code, position));
}

const Field* FieldList::Find(const FieldCode& code, int* position) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i]->GetCode() == code) {
            if (position)
                *position = static_cast<int>(i + 1);
            return m_fields[i].get();
        }
    }
    return nullptr;
}

const LStr255& FieldList::GetValue(const FieldCode& code) const
{
    // One shared empty value gives the returned reference something lasting to refer to when the
    // code is absent.
    static const LStr255 empty;
    const Field* field = Find(code);
    return field ? field->Value() : empty;
}

char* FieldList::GetValueCString(const FieldCode& code, char* buffer) const
{
    if (const Field* field = Find(code))
        field->CopyOut(buffer);
    else
        buffer[0] = '\0';
    return buffer;
}

void FieldList::Merge(const FieldList* other)
{
    if (!other || other == this)
        return;
    for (const auto& field : other->m_fields)
        SetFromField(*field);
}

void WriteFieldBlock(std::ostream& out, const FieldList& fields, FieldBlockForm form, FieldBlockLineEnd lineEnd)
{
    out << (form == FieldBlockForm::MailOrSavedText ? "\n>BeginFields\n" : ">BeginFields\n");
    for (size_t i = 0; i < fields.Count(); ++i) {
        const Field& field = fields.At(i);
        if (field.IsInternal())
            continue;
        if (lineEnd == FieldBlockLineEnd::CrLf) {
            field.WriteWithEnd(out, '\r');
            out.put('\n');
        } else {
            field.WriteWithEnd(out, '\n');
        }
    }
    out << ">EndFields\n";
}
