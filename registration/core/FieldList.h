#pragma once

#include "registration/core/Field.h"

#include <iosfwd>
#include <memory>
#include <vector>

// The registration record in memory: owned fields in insertion order, codes unique as
// long as fields come in through Set.
class FieldList {
public:
    FieldList() = default;
    FieldList(const FieldList&) = delete;
    FieldList& operator=(const FieldList&) = delete;

    // Replaces the value of the field with the code (cut to 255 bytes), or appends a new
    // field at the tail when there is none.
    void Set(const FieldCode& code, const void* bytes, size_t length);
    void SetPascal(const FieldCode& code, const uint8_t* pascal) { Set(code, pascal + 1, pascal[0]); }
    void SetCString(const FieldCode& code, const char* text);
    void SetFromField(const Field& field) { Set(field.GetCode(), field.Value().Content(), field.Value().Length()); }

    // The first field with the code, or null; position (when given) receives its 1-based
    // place when found.
    Field* Find(const FieldCode& code, int* position = nullptr);
    const Field* Find(const FieldCode& code, int* position = nullptr) const;
    // The field's value; an empty value for an absent code.
    const LStr255& GetValue(const FieldCode& code) const;
    // The value and a terminator into buffer (256 bytes); "" for an absent code.
    char* GetValueCString(const FieldCode& code, char* buffer) const;

    void RemoveAll() { m_fields.clear(); }
    // Sets each field of the other list, in its order; a null list is ignored.
    void Merge(const FieldList* other);

    size_t Count() const { return m_fields.size(); }
    const Field& At(size_t index) const { return *m_fields[index]; }

private:
    std::vector<std::unique_ptr<Field>> m_fields;
};

// The field block's opening: the e-mail and saved-text forms begin with an empty line,
// the FTP file does not.
enum class FieldBlockForm { MailOrSavedText, FtpFile };
enum class FieldBlockLineEnd { Lf, CrLf };

// Writes the list as a field block: the opening line (">BeginFields", after an empty
// line for e-mail and saved text), one line per field in list order (internal codes left out), and
// ">EndFields".
void WriteFieldBlock(std::ostream& out, const FieldList& fields, FieldBlockForm form,
                     FieldBlockLineEnd lineEnd = FieldBlockLineEnd::Lf);
