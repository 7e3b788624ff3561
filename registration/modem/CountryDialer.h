#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A list that the dialer fills (the combo boxes of the country dialer control).
class DialerList {
public:
    virtual ~DialerList() = default;
    virtual void Clear() = 0;
    virtual void Add(std::string_view text) = 0;
};

// The access numbers by country and city, from the text resource "X25NUMS" plus the
// language suffix: lines of country TAB city TAB number.
class CountryDialer {
public:
    struct Entry {
        char country[30] = {};
        char city[30] = {};
        char number[20] = {};
    };
    enum Kind { kCountry = 0, kCity = 1, kNumber = 2 };

    // Loads the English table.
    CountryDialer();

    // "EN" means English (no suffix); an empty code changes nothing.
    void SetLanguage(std::string_view code);
    void Load();
    void ParseLine(std::string_view line);
    // Empties the list, then adds the country, city or number of each entry that passes
    // the non-empty filters, leaving out a text equal to the one added just before.
    void FillCombo(Kind kind, std::string_view country, std::string_view city, DialerList* list) const;

    size_t Count() const { return m_entries.size(); }
    const Entry& At(size_t index) const { return m_entries[index]; }
    const std::string& Suffix() const { return m_suffix; }

private:
    std::vector<Entry> m_entries;
    std::string m_suffix;
};

// The choices of the country dialer control without its windows: three lists
// (countries, cities, numbers) with a selection each and the edit field that shows the
// chosen number. The control's window puts these into its combo boxes and edit field.
class DialerChoice {
public:
    struct Choices : DialerList {
        std::vector<std::string> items;
        int selected = -1;
        void Clear() override { items.clear(); selected = -1; }
        void Add(std::string_view text) override { items.emplace_back(text); }
        std::string Text() const { return selected >= 0 ? items[static_cast<size_t>(selected)] : std::string(); }
    };

    explicit DialerChoice(std::string_view language = {});

    // Refills from a level: 0 the cities and numbers, 1 the numbers, 2 nothing. Each
    // refilled list has its first item chosen; a refilled number list puts its choice
    // into the edit field.
    void FillCombos(int level);
    // A selection change in list 1, 2 or 3 (the command 1002 of that list).
    void Select(int listId, int index);

    const Choices& List(int listId) const { return m_lists[static_cast<size_t>(listId - 1)]; }
    const std::string& EditText() const { return m_edit; }
    void SetEditText(std::string_view text) { m_edit.assign(text); }
    CountryDialer& Dialer() { return m_dialer; }

private:
    static void SelectFirst(Choices& list);

    CountryDialer m_dialer;
    Choices m_lists[3];
    std::string m_edit;
};
