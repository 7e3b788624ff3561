#pragma once

class FieldList;

// Records which item codes a registration file has seen: the header field "itcd" names
// this run's item by its first character, and a list's field "rgit" collects the
// characters already registered.
class ItemCodeKeeper {
public:
    explicit ItemCodeKeeper(FieldList& headerFields) : m_headerFields(headerFields) {}

    // Whether "itcd" exists, the list holds "rgit", and its value contains the first
    // character of the "itcd" value.
    bool IsRegistered(const FieldList& fields) const;
    // Unless already registered (and when "itcd" exists): appends the item's character
    // to the list's "rgit", or adds "rgit" holding the whole "itcd" value. The header
    // list when none is given.
    void MarkRegistered(FieldList* fields = nullptr);

private:
    FieldList& m_headerFields;
};
