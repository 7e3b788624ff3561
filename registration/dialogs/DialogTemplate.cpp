/*
 * Reads dialog layouts and icons from a text, line by line, and finds them again by name or
 * number. Each line is cut into tokens, and its first token decides how the rest is read. Outside
 * a layout Parse accepts DIALOG and ICON; after DIALOG the lines fill one open template, which
 * joins the library only at END. The first fault stops the reading with its line number and
 * reason. Lookups go in reading order, so the first of two entries with the same name or number
 * wins.
 */
#include "registration/dialogs/DialogTemplate.h"

#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"
#include "registration/core/WholeFile.h"

#include <cstdlib>
#include <sstream>
#include <optional>

namespace {

// The quoted mark is kept because it changes the meaning: a quoted 12 is not taken as a number,
// and a quoted # does not start a comment.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words and quoted texts; false for a quote left open.
bool Tokenize(const std::string& line, std::vector<Token>& tokens)
{
    tokens.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        Token token;
        if (c == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                // A backslash takes the next character as it stands, so an escaped quote does not
                // close the text and \n gives a plain n, not a line break.
                if (q == '\\' && i < line.size())
                    q = line[i++];
                token.text += q;
            }
            if (!closed)
                return false;
        } else {
            // A bare word runs to the next blank, and a quote inside it is an ordinary character:
            // ab"c d" becomes the two words ab"c and d".
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                token.text += line[i++];
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

std::optional<int32_t> Number(const Token& token, int base = 10)
{
    // Empty text has to be refused here: strtol would answer 0 with end at the terminator, which
    // looks like a good number.
    if (token.quoted || token.text.empty())
        return std::nullopt;
    char* end = nullptr;
    long value = std::strtol(token.text.c_str(), &end, base);
    // strtol stops at the first character it cannot use, so only a token read to its end counts:
    // 120 passes, 12px does not.
    if (*end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

std::string Text(const Token& token)
{
    return platform::Utf8ToCp1252(token.text);
}

// "<id> <x> <y> <w> <h>" from token 1 on.
bool ReadPlacement(const std::vector<Token>& t, DialogItem& item)
{
    if (t.size() < 6)
        return false;
    std::optional<int32_t> values[5];
    for (int i = 0; i < 5; ++i) {
        values[i] = Number(t[static_cast<size_t>(i) + 1]);
        if (!values[i])
            return false;
    }
    if (*values[3] < 0 || *values[4] < 0)
        return false;
    item.id = *values[0];
    // The text gives a width and height, the rectangle holds edges: "7 10 20 100 30" gives id 7
    // and the rectangle 10, 20, 110, 50.
    item.rect = {*values[1], *values[2], *values[1] + *values[3], *values[2] + *values[4]};
    return true;
}

// One item line of a layout; an empty answer when it is good.
std::string ReadItem(const std::vector<Token>& t, DialogTemplate& dialog)
{
    const std::string& word = t[0].text;
    DialogItem item;
    // The placement is read before the word is known, so an unknown statement with too few numbers
    // is reported as a bad placement.
    if (!ReadPlacement(t, item))
        return "bad placement of " + word;
    if (word == "LTEXT" || word == "CTEXT" || word == "RTEXT") {
        item.kind = DialogItemKind::Text;
        // The first letter of LTEXT, CTEXT or RTEXT is the alignment itself.
        item.align = word[0];
    } else if (word == "BUTTON" || word == "DEFBUTTON") {
        item.kind = DialogItemKind::Button;
        item.isDefault = word == "DEFBUTTON";
    } else if (word == "ICON") {
        item.kind = DialogItemKind::Icon;
    } else if (word == "EDIT") {
        item.kind = DialogItemKind::Edit;
        // EDIT and FRAME return early because they need no text. A seventh word other than
        // MULTILINE is ignored.
        item.multiLine = t.size() > 6 && t[6].text == "MULTILINE";
        dialog.items.push_back(std::move(item));
        return {};
    } else if (word == "FRAME") {
        item.kind = DialogItemKind::Frame;
        dialog.items.push_back(std::move(item));
        return {};
    } else {
        return "unknown statement " + word;
    }
    if (t.size() < 7)
        return word + " without its text";
    // For an ICON item this is the picture's number, kept as text until Dialog::Make turns it into
    // an icon.
    item.text = Text(t[6]);
    dialog.items.push_back(std::move(item));
    return {};
}

} // namespace

const DialogItem* DialogTemplate::Find(int32_t id) const
{
    for (const DialogItem& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

bool DialogLibrary::Parse(std::istream& in, std::string* error)
{
    std::string line;
    std::vector<Token> t;
    // Holds a value just between DIALOG and END, and so also tells which statements are allowed.
    std::optional<DialogTemplate> open;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!Tokenize(line, t))
            return fail("a quote is not closed");
        // A # counts only at the start of the line's first word; after a statement it is an
        // ordinary token.
        if (t.empty() || (!t[0].quoted && t[0].text[0] == '#'))
            continue;
        const std::string& word = t[0].text;
        if (!open) {
            if (word == "DIALOG" && t.size() == 2) {
                open.emplace();
                // Unlike captions and labels, the name is not converted; Find compares it byte for
                // byte.
                open->name = t[1].text;
            } else if (word == "ICON" && t.size() == 4) {
                // Outside a layout ICON defines a picture; inside one, the same word places an
                // item and goes to ReadItem.
                IconResource icon;
                std::optional<int32_t> id = Number(t[1]), colour = Number(t[2], 16);
                if (!id || !colour)
                    return fail("bad icon");
                icon.id = *id;
                icon.colour = static_cast<uint32_t>(*colour);
                icon.label = Text(t[3]);
                m_icons.push_back(std::move(icon));
            } else {
                return fail("expected DIALOG or ICON, found " + word);
            }
            continue;
        }
        if (word == "END") {
            m_templates.push_back(std::move(*open));
            // Moving the template out leaves the optional filled, so without the reset the next
            // DIALOG would be read as an item.
            open.reset();
        } else if (word == "CHILD") {
            open->child = true;
        } else if (word == "CAPTION" && t.size() == 2) {
            open->caption = Text(t[1]);
        } else if (word == "SIZE" && t.size() == 3) {
            std::optional<int32_t> w = Number(t[1]), h = Number(t[2]);
            if (!w || !h || *w < 0 || *h < 0)
                return fail("bad size");
            open->width = *w;
            open->height = *h;
        } else if (word == "FONT" && t.size() == 3) {
            std::optional<int32_t> points = Number(t[2]);
            if (!points || *points <= 0)
                return fail("bad font size");
            open->fontFace = Text(t[1]);
            open->fontPoints = *points;
        } else if (std::string why = ReadItem(t, *open); !why.empty()) {
            // A CAPTION, SIZE or FONT line with the wrong number of words also ends up here, since
            // no branch above takes it.
            return fail(why);
        }
    }
    // An unfinished layout is dropped; those closed before it stay in the library.
    if (open)
        return fail("DIALOG " + open->name + " has no END");
    return true;
}

bool DialogLibrary::LoadFolder(const std::string& folder, std::string* error)
{
    std::string text;
    if (!ReadWholeTextFile(platform::NativePath(folder + "/Dialogs.txt"), text)) {
        if (error)
            *error = "no Dialogs.txt in " + folder;
        return false;
    }
    std::istringstream in(text);
    // Parse adds to what is there, so after loading two folders a layout of the first hides one of
    // the same name in the second.
    return Parse(in, error);
}

const DialogTemplate* DialogLibrary::Find(const std::string& name) const
{
    // The answer points into m_templates and holds only until Parse adds another layout, so the
    // library has to be filled before dialogs take layouts from it.
    for (const DialogTemplate& dialog : m_templates)
        if (dialog.name == name)
            return &dialog;
    return nullptr;
}

const IconResource* DialogLibrary::FindIcon(int32_t id) const
{
    for (const IconResource& icon : m_icons)
        if (icon.id == id)
            return &icon;
    return nullptr;
}

DialogLibrary& DialogLibrary::Program()
{
    // Starts empty on first use; until it is loaded, Dialog::Make finds no layout and fails.
    static DialogLibrary library;
    return library;
}
