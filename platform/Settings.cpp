/*
 * Keeps named strings under section keys in one text file per root. A read loads the file into a
 * Document through Load and Parse and looks the value up with FindValue. A write or delete goes
 * through Modify, which takes the write lock, loads the file afresh, lets a callback edit the
 * Document and replaces the file with what Serialize makes of it. Keys, names and values given to
 * these calls are turned from Windows-1252 into UTF-8 first, so the helpers work in UTF-8. Problem
 * leaves the reason for an answer in a per-thread string that SettingsProblem returns.
 */
#include "platform/Settings.h"

#include "platform/FileReplace.h"
#include "platform/TextEncoding.h"
#include "platform/UserFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

struct Value {
    std::string name;  // UTF-8, as in the file
    std::string text;
};

// Two sections of a document may carry the same key, since Parse adds one for each header it
// meets; lookups therefore go on past the first match.
struct Section {
    std::string key;
    std::vector<Value> values;
};

struct Document {
    std::vector<Section> sections;
};

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The carriage return counts as space at the end only, so that files with CR LF line ends
    // parse too.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Gives 0 to 15, or -1 for any other character; ParseQuoted tests both digits with it before it
// combines them.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A quoted string at the start of s; s is moved past it. False when it is malformed.
bool ParseQuoted(std::string_view& s, std::string& out)
{
    out.clear();
    if (s.empty() || s.front() != '"')
        return false;
    size_t i = 1;
    while (i < s.size()) {
        char c = s[i];
        // An unescaped quote is the only way to succeed. s then starts just after it, so that the
        // caller can check what follows; on failure s stays where it was, while out may hold part
        // of the text.
        if (c == '"') {
            s.remove_prefix(i + 1);
            return true;
        }
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= s.size())
            return false;
        char e = s[i + 1];
        if (e == '\\' || e == '"') {
            out += e;
            i += 2;
        } else if (e == 'x' && i + 3 < s.size() && HexDigit(s[i + 2]) >= 0 && HexDigit(s[i + 3]) >= 0) {
            // Two digits make one byte: \x1B gives 1 * 16 + 11 = 27.
            out += static_cast<char>(HexDigit(s[i + 2]) * 16 + HexDigit(s[i + 3]));
            i += 4;
        } else {
            return false;
        }
    }
    return false;
}

void AppendQuoted(std::string& out, std::string_view text)
{
    static const char kHex[] = "0123456789ABCDEF";
    out += '"';
    for (char c : text) {
        // char may be signed; without the cast the bytes of UTF-8 letters, 0x80 and up, could
        // compare as less than 0x20 and be escaped.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            // A line break (0x0A) becomes \x0A, which keeps a value on one line. Parse depends on
            // that, as it splits the text at line breaks before it looks at quotes.
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// The cause of the last Damaged or Failed answer on this thread.
thread_local std::string t_problem;

// Hands the result back so that a caller can record the reason and return in one statement.
// Answers that do not pass through here, such as Missing, leave the earlier text standing.
SettingsResult Problem(SettingsResult result, const std::string& text)
{
    t_problem = text;
    return result;
}

// False, with the number of the first line that is not in the form in badLine.
bool Parse(std::string_view text, Document& doc, int* badLine = nullptr)
{
    // After a failure the sections read before the bad line are still in doc, so a caller must
    // look at the result before it uses the document.
    doc.sections.clear();
    int lineNumber = 0;
    if (badLine)
        *badLine = 0;
    auto bad = [&] {
        if (badLine)
            *badLine = lineNumber;
        return false;
    };
    while (!text.empty()) {
        ++lineNumber;
        size_t end = text.find('\n');
        // When no line break is left, end is npos and substr takes the whole rest, so the last
        // line needs no line break.
        std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 2)
                return bad();
            // Only the outer brackets are cut off and nothing is unescaped: "[a]b]" gives the key
            // "a]b", and "[]" gives the empty key.
            doc.sections.push_back({std::string(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        // A value line before the first header has no section to belong to.
        if (doc.sections.empty())
            return bad();
        Value value;
        if (!ParseQuoted(line, value.name))
            return bad();
        line = Trim(line);
        if (line.empty() || line.front() != '=')
            return bad();
        line.remove_prefix(1);
        line = Trim(line);
        // Nothing but spaces may follow the closing quote, not even a comment.
        if (!ParseQuoted(line, value.text) || !Trim(line).empty())
            return bad();
        doc.sections.back().values.push_back(std::move(value));
    }
    return true;
}

// Writes the form that Parse reads. Comments and blank lines of a loaded file are lost, because
// Parse does not keep them, and a section without values disappears together with its header. Keys
// go out unescaped, which is why IsValidKey has to pass before a new one is added.
std::string Serialize(const Document& doc)
{
    std::string out = "; Zelbrin Math settings\n";
    for (const Section& section : doc.sections) {
        if (section.values.empty())
            continue;
        out += "\n[" + section.key + "]\n";
        for (const Value& value : section.values) {
            AppendQuoted(out, value.name);
            out += '=';
            AppendQuoted(out, value.text);
            out += '\n';
        }
    }
    return out;
}

SettingsResult Load(const std::string& path, Document& doc)
{
    doc.sections.clear();
    int error = 0;
    int fd = OpenPlainFile(path, O_RDONLY, &error);
    if (fd < 0) {
        // A missing file or folder is an ordinary state, not a failure: a read finds nothing, and
        // Modify starts from the empty document.
        if (error == ENOENT || error == ENOTDIR)
            return SettingsResult::Missing;
        return Problem(SettingsResult::Failed,
                       path + ": " + (error == ENXIO ? "not a plain file" : std::strerror(error)));
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            // A signal interrupted the read before any data came; nothing is lost by asking again.
            if (errno == EINTR)
                continue;
            // Saved before close, which may change errno.
            int error = errno;
            ::close(fd);
            return Problem(SettingsResult::Failed, path + ": " + std::strerror(error));
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    int badLine = 0;
    if (!Parse(text, doc, &badLine))
        return Problem(SettingsResult::Damaged, path + ": line " + std::to_string(badLine) +
                                                    " is not a [key], a \"name\"=\"value\" line or a comment");
    return SettingsResult::Ok;
}

// Returns the first match in file order, or nullptr. The pointer leads into the document's
// vectors, so it must not be used after sections or values have been added or removed.
Value* FindValue(Document& doc, std::string_view key, std::string_view name)
{
    for (Section& section : doc.sections) {
        if (!Utf8NamesEqualNoCase(section.key, key))
            continue;
        for (Value& value : section.values) {
            if (Utf8NamesEqualNoCase(value.name, name))
                return &value;
        }
    }
    return nullptr;
}

// Creates each level of the path in turn, as mkdir makes only one: "/home/u" tries "/home" and
// then "/home/u". Starting at 1 skips the leading slash, which would give an empty part. A level
// that exists already is no error.
bool MakeFolders(const std::string& folder)
{
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/')
            continue;
        std::string part = folder.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

std::string TempPrefix(const std::string& path)
{
    return path + ".tmp";
}

// Deletes the temporary files "<file>.tmp<process id>" that killed writers of earlier
// versions left beside the file. Only under the write lock, when no other writer can
// be writing one. (The temporary files of the replace rule go by its own sweep.)
void RemovePidTemps(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string prefix = TempPrefix(path.substr(slash == std::string::npos ? 0 : slash + 1));
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        // For "user.settings" the prefix is "user.settings.tmp": "user.settings.tmp4711" is
        // deleted, while a name with nothing or with a non-digit after the prefix stays.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string_view digits = name.substr(prefix.size());
        if (digits.find_first_not_of("0123456789") == std::string_view::npos)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// Replaces the file with the text under the one replace rule (FileReplace.h).
bool ReplaceWith(const std::string& path, const std::string& text)
{
    std::string problem;
    return ReplaceFileWithBytes(path, text.data(), text.size(), problem);
}

// Holds the write lock of a settings file while it lives.
class WriteLock {
public:
    // Waits until any other holder lets go. The lock belongs to this open descriptor, so it also
    // keeps two threads of one process apart. The caller must ask Held() before it relies on the
    // lock.
    explicit WriteLock(const std::string& path)
    {
        std::string lockPath = path + ".lock";
        // The lock is on a file of its own because the settings file is replaced by each write; a
        // lock on the old file would not stop a writer that opens the new one.
        m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~WriteLock()
    {
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The one path for every change to a file. The callback edits the loaded document in place, and
// the file is written only if it answers Ok; any other answer is returned with the file untouched.
template <class Change>
SettingsResult Modify(SettingsRoot root, Change change)
{
    std::string path = SettingsFilePath(root);
    // The folder must exist before the lock file can be created in it.
    if (!MakeFolders(ConfigFolder()))
        return SettingsResult::Failed;
    WriteLock lock(path);
    if (!lock.Held())
        return Problem(SettingsResult::Failed, path + ".lock: cannot be locked");
    // From here to the replacement the lock must be held: if the file were loaded before locking,
    // a change that another writer made in between would be overwritten.
    RemovePidTemps(path);
    Document doc;
    SettingsResult loaded = Load(path, doc);
    // A damaged or unreadable file ends the change here, so its contents are not replaced by a
    // document that holds only part of them.
    if (loaded != SettingsResult::Ok && loaded != SettingsResult::Missing)
        return loaded;
    SettingsResult result = change(doc);
    if (result != SettingsResult::Ok)
        return result;
    if (!ReplaceWith(path, Serialize(doc)))
        return Problem(SettingsResult::Failed, path + ": cannot be written");
    return SettingsResult::Ok;
}

// A key that the file can hold: no control character (a line break would end its line
// and leave the file damaged for every later reader). The empty key is the root.
bool IsValidKey(std::string_view key)
{
    for (char c : key) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

// Takes no lock, as writers replace the file whole. value is set only when the answer is Ok.
SettingsResult ReadFrom(const std::string& path, const std::string& key, const std::string& name, std::string& value)
{
    Document doc;
    SettingsResult loaded = Load(path, doc);
    if (loaded != SettingsResult::Ok)
        return loaded;
    Value* found = FindValue(doc, key, name);
    if (!found)
        return SettingsResult::Missing;
    value = found->text;
    return SettingsResult::Ok;
}

} // namespace

std::string SystemSettingsFilePath()
{
    // A variable that is set but empty counts as unset.
    const char* dir = std::getenv("ZM_SYSTEM_SETTINGS_DIR");
    std::string folder = dir && *dir ? dir : std::string("/etc/") + kProgramFolderName;
    return folder + "/machine.settings";
}

std::string SettingsFilePath(SettingsRoot root)
{
    return ConfigFolder() + (root == SettingsRoot::Machine ? "/machine.settings" : "/user.settings");
}

SettingsResult ReadSettingString(SettingsRoot root, std::string_view key, std::string_view name, std::string& value)
{
    value.clear();
    std::string keyText = Cp1252ToUtf8(key), nameText = Cp1252ToUtf8(name);
    std::string found;
    SettingsResult result = ReadFrom(SettingsFilePath(root), keyText, nameText, found);
    // Only Missing leads on to the system file. A per-user file that is damaged or cannot be read
    // is reported, rather than hidden behind the system's value.
    if (result == SettingsResult::Missing && root == SettingsRoot::Machine)
        result = ReadFrom(SystemSettingsFilePath(), keyText, nameText, found);
    // Values are often folders ("SourcePath"), whose names must come back unchanged.
    if (result == SettingsResult::Ok)
        value = Utf8ToCp1252Escaped(found);
    return result;
}

std::string SettingsProblem()
{
    return t_problem;
}

// Parses and serializes in memory, without touching a file or the problem text. normalized is left
// as it was when the answer is false.
bool NormalizeSettingsText(std::string_view text, std::string& normalized)
{
    Document doc;
    if (!Parse(text, doc))
        return false;
    normalized = Serialize(doc);
    return true;
}

SettingsResult WriteSettingString(SettingsRoot root, std::string_view key, std::string_view name,
                                  std::string_view value)
{
    std::string keyText = Cp1252ToUtf8(key), nameText = Cp1252ToUtf8(name), valueText = Cp1252ToUtf8(value);
    if (!IsValidKey(keyText))
        return SettingsResult::Refused;
    return Modify(root, [&](Document& doc) {
        if (Value* found = FindValue(doc, keyText, nameText)) {
            // Only the text changes; the name keeps the spelling it has in the file, even if the
            // caller's differs in letter case.
            found->text = valueText;
            return SettingsResult::Ok;
        }
        Section* section = nullptr;
        for (Section& s : doc.sections) {
            if (Utf8NamesEqualNoCase(s.key, keyText)) {
                section = &s;
                break;
            }
        }
        if (!section) {
            doc.sections.push_back({keyText, {}});
            // Taken after push_back, which may move the sections and make earlier pointers to them
            // invalid.
            section = &doc.sections.back();
        }
        section->values.push_back({nameText, valueText});
        return SettingsResult::Ok;
    });
}

// Removes the first matching value from the file that the root is written to; for the machine root
// the system file is not changed.
SettingsResult DeleteSetting(SettingsRoot root, std::string_view key, std::string_view name)
{
    std::string keyText = Cp1252ToUtf8(key), nameText = Cp1252ToUtf8(name);
    if (!IsValidKey(keyText))
        return SettingsResult::Refused;
    return Modify(root, [&](Document& doc) {
        for (Section& section : doc.sections) {
            if (!Utf8NamesEqualNoCase(section.key, keyText))
                continue;
            for (auto it = section.values.begin(); it != section.values.end(); ++it) {
                if (Utf8NamesEqualNoCase(it->name, nameText)) {
                    section.values.erase(it);
                    // erase has made the iterators invalid, so the loop must not go on.
                    return SettingsResult::Ok;
                }
            }
        }
        // Any answer but Ok makes Modify skip the write.
        return SettingsResult::Missing;
    });
}

} // namespace platform
