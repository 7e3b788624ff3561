#pragma once

#include <functional>
#include <map>
#include <string>

namespace regcontent {

// A language's texts: each text of the English content the owner sees, found by a key
// that names where it stands, and its translation.
//   WIND                      the wizard window's title
//   -WEL                      a page's title (the page's id)
//   -WEL -TTL                 the text of a control of a page (page id, control id)
//   LIST Months 2             the second entry of a list
//   DIALOG 2100 CAPTION       a dialog's title
//   DIALOG 2100 3             the third quoted text of a dialog's controls
//   SWAP -PER -CCI = -CZP     two rows of a page the other way round (the address in
//                             the country's order: postcode before town)
//   TABLE PRVW 1              a message table entry (group, number), given to the
//                             program as a message table at the head of the script
// The catalogue file holds one "key = text" a line; lines that begin with '#' and blank
// lines are comments.
struct Catalogue {
    std::map<std::string, std::string> texts;
};

// Reads a catalogue; false with the problem (file, line) when a line has no " = " or a
// key comes twice, or, for French, a "?", "!", ":" or ";" lacks its non-breaking space.
bool ReadCatalogue(const std::string& text, const std::string& name, Catalogue& catalogue, std::string& problem,
                   bool french = false);

// Whether every "?", "!", ":" and ";" of a UTF-8 text follows a non-breaking space, as
// French sets them, so that a wrapped line never begins with the sign ("://" excepted).
bool KeepsFrenchSpacing(const std::string& text);

// Calls `visit(key, english)` for each translatable text of the page script and puts its
// answer in the text's place. What the program reads back stays as it is: values after
// '^', control ids, codes, numbers, entries without letters, the language list, addresses.
using TextVisitor = std::function<std::string(const std::string& key, const std::string& english)>;
std::string VisitPageScript(const std::string& script, const TextVisitor& visit);

// The same for the language-dependent dialogs of the layouts: returns copies of them
// numbered with `offset` added, their texts the visitor's answers.
std::string VisitDialogs(const std::string& layouts, int offset, const TextVisitor& visit);

// The page script and the dialog copies of a language from its catalogue. False with
// the problem when a text has no translation or the catalogue holds a key no text has.
bool TranslateContent(const std::string& script, const std::string& layouts, int offset, const Catalogue& catalogue,
                      std::string& translatedScript, std::string& translatedDialogs, std::string& problem);

// A catalogue to start a translation from: every key with its English text.
std::string CatalogueSkeleton(const std::string& script, const std::string& layouts);

} // namespace regcontent
