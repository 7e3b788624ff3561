// Reads the input as a whole page script with every statement, then as text from outside
// with the restricted statements into the window of a small script. The data file,
// settings and included files stay inside the run's scratch folder.
#include "fuzz/ScratchPath.h"
#include "registration/constraints/Constraint.h"
#include "registration/core/Messages.h"
#include "registration/core/StringTable.h"
#include "registration/script/VkFont.h"
#include "registration/wizard/PageScript.h"
#include "registration/wizard/RegWind.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

const char kBase[] = ">WIND HOLD 0 0 546 405 0x200 Fuzz\n>LIST Langs\nEnglish EN\n"
                     ">PAGE PAG0 0 0 546 360 0 First\n>EDIT FNAM 10 10 100 18 _\n"
                     ">METHODPAGE MTHP 0 0 546 360 0 _\n>MODEMPAGE MDMP 0 0 546 360 0 _\n";

void ReadScript(const std::string& text, bool restricted)
{
    auto script = std::make_unique<PageScript>(std::make_unique<std::istringstream>(restricted ? kBase : text),
                                               "", "EN");
    // A folder that does not exist: INCLUDE finds nothing outside the scratch folder.
    script->SetProgramFolder("/nonexistent-zm-fuzz/");
    script->Parse();
    if (restricted && script->Window()) {
        script->Window()->ShowPage(1);
        script->Window()->ParseScriptText(text);
    }
    script.reset();
    FreeConstraints();
    FreeStringTables();
    VkFontMgr::Instance().Reset();
}

} // namespace

// New blocks are not filled: the fill finds nothing AddressSanitizer would not, and
// the scripts make many blocks.
extern "C" const char* __asan_default_options()
{
    return "max_malloc_fill_size=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string scratch = FuzzScratchPath("fuzz-page-script");
    // A data folder that cannot be made: the window's data file is neither found nor
    // written (a save per input, flushed to the disk, was a good part of the time).
    setenv("XDG_DATA_HOME", "/dev/null/zm-fuzz", 1);
    setenv("XDG_CONFIG_HOME", (scratch + "-config").c_str(), 1);
    setenv("ZM_SYSTEM_SETTINGS_DIR", (scratch + "-system").c_str(), 1);
    SetMessageHandler([](std::string_view, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadScript(text, false);
    ReadScript(text, true);
    return 0;
}
