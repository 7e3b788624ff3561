#pragma once

#include "registration/script/WindowRect.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// One item of a dialog layout, in pixels of the dialog's client area.
enum class DialogItemKind {
    Text,           // a static text (LTEXT, CTEXT, RTEXT)
    Button,         // a push button (BUTTON), or the default one (DEFBUTTON)
    Icon,           // a static that shows an icon (ICON)
    Edit,           // an edit control (EDIT), multi-line with MULTILINE
    Frame,          // a static frame (FRAME)
};

struct DialogItem {
    DialogItemKind kind = DialogItemKind::Text;
    int32_t id = -1;
    WindowRect rect;
    std::string text;        // Windows-1252; for an icon, the number of the icon shown first
    char align = 'L';        // texts: 'L', 'C' or 'R'
    bool isDefault = false;  // buttons
    bool multiLine = false;  // edits
};

// A dialog layout: a popup with a caption, or a child frame (a page). Names are the
// resource names ("BASEPAGE") or numbers ("2011").
struct DialogTemplate {
    std::string name;
    bool child = false;
    std::string caption;
    int32_t width = 0;
    int32_t height = 0;
    std::string fontFace = "MS Sans Serif";
    int32_t fontPoints = 8;
    std::vector<DialogItem> items;

    const DialogItem* Find(int32_t id) const;
};

// A placeholder icon: a labelled picture drawn by the backend.
struct IconResource {
    int32_t id = 0;
    uint32_t colour = 0x808080;  // 0xRRGGBB
    std::string label;
};

// The dialog layouts and icons of the program, read from one text form:
//
//   DIALOG <name>                          a layout, up to END
//     CHILD | CAPTION "<text>"             a page frame, or a popup with its caption
//     SIZE <width> <height>
//     FONT "<face>" <points>
//     LTEXT|CTEXT|RTEXT <id> <x> <y> <w> <h> "<text>"
//     BUTTON|DEFBUTTON  <id> <x> <y> <w> <h> "<text>"
//     ICON              <id> <x> <y> <w> <h> <icon number>
//     EDIT              <id> <x> <y> <w> <h> [MULTILINE]
//     FRAME             <id> <x> <y> <w> <h>
//   END
//   ICON <number> <RRGGBB> "<label>"       a placeholder icon
//
// Texts are UTF-8 between double quotes (\" and \\ escape), kept as Windows-1252; '#'
// starts a comment line.
class DialogLibrary {
public:
    // Adds the layouts and icons of a text; false with the line and reason in error on a
    // fault (what came before it is kept).
    bool Parse(std::istream& in, std::string* error = nullptr);
    // "Dialogs.txt" of a content folder.
    bool LoadFolder(const std::string& folder, std::string* error = nullptr);

    const DialogTemplate* Find(const std::string& name) const;
    const DialogTemplate* Find(int32_t number) const { return Find(std::to_string(number)); }
    const IconResource* FindIcon(int32_t id) const;
    const std::vector<DialogTemplate>& Templates() const { return m_templates; }

    // The program's library, which dialogs look their layouts up in.
    static DialogLibrary& Program();

private:
    std::vector<DialogTemplate> m_templates;
    std::vector<IconResource> m_icons;
};
