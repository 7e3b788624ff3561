/*
 * Tracks registered items by searching a list's "rgit" value for one character and adding it when
 * absent; the item itself is read from the header list even when another list is searched.
 */
#include "registration/core/ItemCodeKeeper.h"

#include "registration/core/FieldList.h"

namespace {

const FieldCode kItemCode{"itcd"};
const FieldCode kRegisteredItems{"rgit"};

} // namespace

bool ItemCodeKeeper::IsRegistered(const FieldList& fields) const
{
    const Field* item = m_headerFields.Find(kItemCode);
    const Field* registered = fields.Find(kRegisteredItems);
    // An empty item has no first character, and the one-byte search below would read past its
    // content.
    if (!item || !registered || item->Value().Length() == 0)
        return false;
    return registered->Value().Find(item->Value().Content(), 1) != 0;
}

void ItemCodeKeeper::MarkRegistered(FieldList* fields)
{
    FieldList& list = fields ? *fields : m_headerFields;
    const Field* item = m_headerFields.Find(kItemCode);
    if (!item || IsRegistered(list))
        return;
    if (Field* registered = list.Find(kRegisteredItems)) {
        LStr255 value = registered->Value();
        // With "itcd" holding "B", an "rgit" of "A" becomes "AB".
        if (item->Value().Length() > 0)
            value.AppendChar(item->Value().Content()[0]);
        registered->SetValue(value.Content(), value.Length());
    } else {
        // Copied first: the header list may be the list that grows.
        LStr255 value = item->Value();
        list.Set(kRegisteredItems, value.Content(), value.Length());
    }
}
