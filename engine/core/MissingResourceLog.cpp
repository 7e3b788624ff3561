#include "engine/core/MissingResourceLog.h"

#include "engine/core/TextCompare.h"
#include "platform/TextEncoding.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <utility>

void RecordMissingResource(TypeCode type, const char* name)
{
    const char* path = std::getenv("ZM_MISSING_RESOURCES");
    if (!path || !*path || !name)
        return;
    // Names are looked up ignoring case, so the record is too.
    static std::set<std::pair<TypeCode, std::string>> recorded;
    std::string key(name);
    for (char& c : key)
        c = static_cast<char>(UpperCaseByte(static_cast<uint8_t>(c)));
    if (!recorded.emplace(type, key).second)
        return;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << TypeCodeText(type).data() << '\t' << platform::Cp1252ToUtf8(name) << '\n';
}
