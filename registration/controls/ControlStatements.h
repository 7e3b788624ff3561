#pragma once

#include "registration/controls/VkWind.h"
#include "registration/core/VkStringList.h"
#include "registration/script/VkFont.h"

#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Builds controls from the control and font statements of a page script: each control
// becomes a child of the current container (the root, or the group opened last and not
// yet closed by ENDGROUP), and the current script font goes to the controls that take one.
// It keeps the script's named lists (LIST), which COMBO, POPUP and DATEFIELD are filled
// from, and the default flags (DEFAULTFLAG) that edits and combos take.
// Statements: PAGE (a page of the root; it becomes the container), RULE (a rule of the
// current page), PUSHBUTTON (with flag 8 the current page's default button), CHECKBOX,
// RADIOBUTTON, TOGGLEBUTTON, HOVERBUTTON, CLEARBUTTON, DATAHOLDER, EDIT, MASKEDIT, COMBO,
// POPUP, DATEFIELD, COUNTRYDIALER, CAPTION, BOX, HORIZRULE, GRAPHIC, CONSTRAINT, MASK,
// SETCONSTRAINT (constraints go to the program-wide list), BASICGROUP, GROUP,
// CHECKGROUP, MULTIGROUP, ENDGROUP, LIST, DEFAULTFLAG, FONT, USEFONT, SETFONTCOLOR,
// SETFONTWEIGHT.
class VkRegPage;

class ControlTreeBuilder {
public:
    ControlTreeBuilder(VkWind& root, VkFontMgr& fonts);
    // A builder whose root comes later (SetRoot): until then only the statements that
    // make no control (lists, fonts, default flags) have an effect.
    explicit ControlTreeBuilder(VkFontMgr& fonts) : m_fonts(fonts) {}

    bool HasRoot() const { return !m_containers.empty(); }
    // The root that pages go into; what was open is closed.
    void SetRoot(VkWind& root);
    // The page that the following controls go into, made by the caller as a child of
    // the root (a page statement); it closes what was open and starts a tab group.
    void BeginPage(VkRegPage& page);
    // The page and container of a text read into a page that already exists (none: back
    // to the root).
    void SetCurrentPage(VkRegPage* page);
    // Forgets the current page and font and deletes every list (a new language).
    void Reset();
    void SetCurrentFont(const VkFont* font) { m_font = font; }

    // One statement, the stream standing behind its keyword (without the '>'). False for
    // a keyword this builder does not know (the stream is left where it was).
    bool ReadStatement(const std::string& keyword, std::istream& in);
    // Every statement of a text of ">KEYWORD ..." lines; other lines are skipped.
    void ReadAll(std::istream& in);

    // The container new controls go into; a builder without a root has none.
    VkWind& Current() const { return *m_containers.back(); }
    const VkFont* CurrentFont() const { return m_font; }
    VkRegPage* CurrentPage() const { return m_page; }
    // A page statement was read: the next EDIT or MASKEDIT starts a tab group (0x4000).
    void MarkPageStart() { m_firstEdit = true; }
    // The script list of the name (exact), or none.
    const VkStringList* FindList(const std::string& name) const;
    VkStringList* FindList(const std::string& name)
    {
        return const_cast<VkStringList*>(std::as_const(*this).FindList(name));
    }
    VkStringList& AddList(std::unique_ptr<VkStringList> list);
    uint32_t DefaultFlags() const { return m_defaultFlags; }
    // The two-letter language code that the country dialer's table follows.
    void SetLanguageCode(const std::string& code) { m_language = code; }

private:
    VkWind& Add(std::unique_ptr<VkWind> control, bool takesFont);
    // The list named by the next word; none (with the rest of the line skipped) when the
    // script has no such list.
    const VkStringList* ReadListName(std::istream& in);
    bool ReadControl(const std::string& keyword, std::istream& in);
    uint32_t EditFlags();
    // SETCONSTRAINT: a control code and a constraint name (the rest of the line, up to 49
    // characters); the control, anywhere under the root, gets the constraint when both exist.
    void ReadSetConstraint(std::istream& in);
    static constexpr size_t kConstraintNameLength = 49;

    std::vector<VkWind*> m_containers;
    VkFontMgr& m_fonts;
    const VkFont* m_font = nullptr;
    VkRegPage* m_page = nullptr;
    std::vector<std::unique_ptr<VkStringList>> m_lists;
    uint32_t m_defaultFlags = 0;
    bool m_firstEdit = false;
    std::string m_language;
};
