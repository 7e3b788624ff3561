/*
 * Registers font files with fontconfig for this process, and makes and removes private folders.
 * The accepted paths are recorded in g_added under g_lock. Removing a font rebuilds fontconfig's
 * set from that record, so a font has to come in through AddApplicationFont to survive the removal
 * of another.
 */
#include "platform/AppFonts.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

std::mutex g_lock;
std::vector<std::string> g_added;

// The current configuration belongs to fontconfig, so callers do not destroy it.
FcConfig* Config()
{
    FcInit();
    return FcConfigGetCurrent();
}

} // namespace

bool FontFamilyPresent(const std::string& familyUtf8)
{
    FcConfig* config = Config();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
    // The listing returns family names only; the null ends the variable argument list.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    bool present = set && set->nfont > 0;
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return present;
}

bool AddApplicationFont(const std::string& pathUtf8)
{
    std::lock_guard guard(g_lock);
    if (!FcConfigAppFontAddFile(Config(), reinterpret_cast<const FcChar8*>(pathUtf8.c_str())))
        return false;
    // A path added twice is recorded twice, and one removal takes back one of the two.
    g_added.push_back(pathUtf8);
    return true;
}

void RemoveApplicationFont(const std::string& pathUtf8)
{
    std::lock_guard guard(g_lock);
    auto found = std::find(g_added.begin(), g_added.end(), pathUtf8);
    if (found == g_added.end())
        return;
    // Erased before the rebuild, or the loop below would add the font again.
    g_added.erase(found);
    // fontconfig forgets application fonts only all at once: the others go back in.
    FcConfig* config = Config();
    FcConfigAppFontClear(config);
    for (const std::string& other : g_added)
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(other.c_str()));
}

std::vector<std::string> ApplicationFontFiles()
{
    std::lock_guard guard(g_lock);
    return g_added;
}

std::string MakePrivateFolder(const std::string& prefix)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* temp = std::getenv("TMPDIR");
    // A relative or empty value is passed over, and the runtime folder must also be writable; /tmp
    // is the last resort.
    std::string base = runtime && runtime[0] == '/' && ::access(runtime, W_OK) == 0 ? runtime
                       : temp && temp[0] == '/'                                       ? temp
                                                                                      : "/tmp";
    std::string pattern = base + "/" + prefix + "XXXXXX";
    // mkdtemp replaces the six X's in place and creates the folder with mode 0700.
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

// rmdir refuses a folder that still holds anything; the result is dropped, so the caller is not
// told.
void RemoveEmptyFolder(const std::string& pathUtf8)
{
    ::rmdir(pathUtf8.c_str());
}

} // namespace platform
