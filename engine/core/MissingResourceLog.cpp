/*
 * Appends a line to a log file for a resource the game could not use. Both public recorders go
 * through Record, which skips a type and name it has already recorded and adds the scene last set.
 * The state lives in function statics without a lock, so calls must not overlap between threads.
 */
#include "engine/core/MissingResourceLog.h"

#include "engine/core/Library.h"
#include "engine/core/TextCompare.h"
#include "platform/TextEncoding.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <utility>

namespace {

std::string& CurrentScene()
{
    static std::string scene;
    return scene;
}

void Record(TypeCode asked, const char* name, const std::string& problem)
{
    const TypeCode type = UpperTypeCode(asked);
    const char* path = std::getenv("ZM_MISSING_RESOURCES");
    if (!path || !*path || !name)
        return;
    // Names are looked up ignoring case, so the record is too. A new file starts a new
    // record.
    static std::set<std::pair<TypeCode, std::string>> recorded;
    static std::string recordedPath;
    if (recordedPath != path) {
        recorded.clear();
        recordedPath = path;
    }
    // The upper-case key serves only the comparison; the line keeps the name as asked.
    std::string key(name);
    for (char& c : key)
        c = static_cast<char>(UpperCaseByte(static_cast<uint8_t>(c)));
    if (!recorded.emplace(type, key).second)
        return;
    const std::string& scene = CurrentScene();
    // Opened for one line and closed on return, so earlier lines survive a later crash of the
    // game.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << TypeCodeText(type).data() << '\t' << platform::Cp1252ToUtf8(name) << '\t'
        << (scene.empty() ? "start-up" : scene) << '\t' << problem << '\n';
}

} // namespace

void RecordMissingResource(TypeCode type, const char* name)
{
    Record(type, name, "missing");
}

void RecordUnreadableResource(TypeCode type, const char* name, uint32_t line)
{
    Record(type, name, "does not parse at line " + std::to_string(line));
}

void SetMissingResourceScene(const char* scene)
{
    CurrentScene() = scene ? platform::Cp1252ToUtf8(scene) : std::string();
}
