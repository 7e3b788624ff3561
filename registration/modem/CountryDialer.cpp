/*
 * Parses a tab-separated table into fixed-size entries and narrows them step by step to one
 * number. CountryDialer owns the entries and filters them into any DialerList. DialerChoice keeps
 * three such lists in step: a choice in one refills those after it, using the texts selected above
 * as filters.
 */
#include "registration/modem/CountryDialer.h"

#include "registration/modem/ModemContent.h"

#include <algorithm>

namespace {

constexpr size_t kGrowth = 100;

void CopyCut(char* out, size_t capacity, std::string_view text)
{
    // A missing column is an empty view without storage: copy nothing from it.
    size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.begin(), n, out);
    out[n] = '\0';
}

// Takes the text before the next tab and moves line past it. After the last column line is empty,
// so further calls give empty columns: "France TAB Paris" leaves the number empty.
std::string_view NextColumn(std::string_view& line)
{
    size_t tab = line.find('\t');
    std::string_view column = line.substr(0, tab);
    line = tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
    return column;
}

} // namespace

CountryDialer::CountryDialer()
{
    Load();
}

// The old entries go first because Load appends. The code is cut to two characters, so "FRA" loads
// "X25NUMSFR"; if that table is not found, the dialer stays empty.
void CountryDialer::SetLanguage(std::string_view code)
{
    if (code.empty())
        return;
    m_entries.clear();
    m_suffix = (code == "EN") ? std::string() : std::string(code.substr(0, 2));
    Load();
}

void CountryDialer::Load()
{
    const std::string* table = FindTextResource("X25NUMS" + m_suffix);
    if (!table || table->empty())
        return;
    std::string_view text = *table;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Accepts lines ended by CR LF as well as by LF alone.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            ParseLine(line);
    }
}

void CountryDialer::ParseLine(std::string_view line)
{
    if (m_entries.size() == m_entries.capacity())
        m_entries.reserve(m_entries.size() + kGrowth);
    Entry& entry = m_entries.emplace_back();
    CopyCut(entry.country, sizeof entry.country, NextColumn(line));
    CopyCut(entry.city, sizeof entry.city, NextColumn(line));
    CopyCut(entry.number, sizeof entry.number, NextColumn(line));
}

// Only neighbours are compared, so the table must keep equal texts together: countries A, A, B, A
// give A, B, A. With no entries the list is left as it was, not emptied.
void CountryDialer::FillCombo(Kind kind, std::string_view country, std::string_view city, DialerList* list) const
{
    if (!list || m_entries.empty())
        return;
    list->Clear();
    std::string_view previous;
    bool added = false;
    for (const Entry& entry : m_entries) {
        if (!country.empty() && country != entry.country)
            continue;
        if (!city.empty() && city != entry.city)
            continue;
        std::string_view text = kind == kCountry ? entry.country : kind == kCity ? entry.city : entry.number;
        // The added flag lets an empty first text through, which would otherwise equal the initial
        // previous.
        if (added && text == previous)
            continue;
        list->Add(text);
        previous = text;
        added = true;
    }
}

DialerChoice::DialerChoice(std::string_view language)
{
    m_dialer.SetLanguage(language);
    m_dialer.FillCombo(CountryDialer::kCountry, {}, {}, &m_lists[0]);
    SelectFirst(m_lists[0]);
    FillCombos(0);
}

void DialerChoice::SelectFirst(Choices& list)
{
    list.selected = list.items.empty() ? -1 : 0;
}

void DialerChoice::FillCombos(int level)
{
    std::string country = m_lists[0].Text();
    std::string city = m_lists[1].Text();
    if (level == 0) {
        m_dialer.FillCombo(CountryDialer::kCity, country, {}, &m_lists[1]);
        SelectFirst(m_lists[1]);
        // The city read above belonged to the old country, so the number filter needs the newly
        // selected one.
        city = m_lists[1].Text();
    }
    if (level <= 1) {
        m_dialer.FillCombo(CountryDialer::kNumber, country, city, &m_lists[2]);
        SelectFirst(m_lists[2]);
        m_edit = m_lists[2].Text();
    }
}

void DialerChoice::Select(int listId, int index)
{
    if (listId < 1 || listId > 3)
        return;
    Choices& list = m_lists[listId - 1];
    // An index outside the list, such as -1 for no selection, changes nothing.
    if (index < 0 || index >= static_cast<int>(list.items.size()))
        return;
    list.selected = index;
    FillCombos(listId - 1);
}
