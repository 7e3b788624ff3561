/*
 * Gives the wizard tests a fixture that reads script text into a PageScript, and two functions
 * that turn the control tree and a field list into text. SetUp points the settings and data
 * folders into a temporary one before any script is read, and Read then parses a script whose
 * window the tests use. TearDown undoes the process-wide state in a fixed order, so one test does
 * not affect the next.
 */
#pragma once

#include "registration/constraints/Constraint.h"
#include "registration/controls/VkWind.h"
#include "registration/core/FieldList.h"
#include "registration/core/Messages.h"
#include "registration/core/StringTable.h"
#include "registration/modem/Timer.h"
#include "registration/script/VkFont.h"
#include "registration/wizard/PageScript.h"
#include "registration/wizard/RegWind.h"
#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

// The model tree as text: kind, code, rectangle, flags, shown, text and value.
inline void DumpTree(const VkWind& control, std::ostream& out, int depth = 0)
{
    int status = 0;
    // typeid on the reference gives the control's actual class. The demangled name is allocated
    // with malloc and must be freed after printing; on failure it is null, which free accepts, and
    // "?" is printed.
    char* name = abi::__cxa_demangle(typeid(control).name(), nullptr, nullptr, &status);
    WindowRect r = control.GetRect();
    char flags[16];
    std::snprintf(flags, sizeof flags, "%x", control.GetFlags());
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << (status == 0 ? name : "?") << " '"
        << std::string(control.GetCode().Data(), 4).c_str() << "' " << r.left << ',' << r.top << ' ' << r.Width()
        << 'x' << r.Height() << " f=" << flags << (control.IsVisible() ? "" : " hidden") << " text='"
        << control.GetText() << "' value='" << control.GetValue() << "'\n";
    std::free(name);
    for (size_t i = 0; i < control.ChildCount(); ++i)
        DumpTree(*control.Child(i), out, depth + 1);
}

inline std::string DumpFields(const FieldList& list)
{
    std::string text;
    for (size_t i = 0; i < list.Count(); ++i) {
        const Field& field = list.At(i);
        // Gives text such as "FNAM=Bob;PHON=;", where an empty field still appears.
        text += std::string(field.GetCode().Data(), 4) + "=" + std::string(field.Value().View()) + ";";
    }
    return text;
}

// A fresh settings store and data folder, message boxes recorded, and the reader's
// process-wide state (constraints, string tables, fonts, posted calls) cleared after.
class WizardTest : public TempFolderTest {
protected:
    WizardTest() : TempFolderTest("regwiz") {}

    void SetUp() override
    {
        // Stops here if the temporary folder failed, so the variables are never pointed at a
        // folder that was not made.
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        setenv("ZM_SYSTEM_SETTINGS_DIR", (dir / "etc").c_str(), 1);
        // The handler holds this fixture, so TearDown has to remove it before the fixture is gone.
        SetMessageHandler([this](std::string_view caption, std::string_view text) {
            messages.push_back(std::string(caption) + "|" + std::string(text));
        });
    }
    void TearDown() override
    {
        // Posted calls run while the script still exists. The script goes next, while the folder
        // is still there for the data file it may write.
        RunPostedCalls();
        script.reset();
        SetMessageHandler({});
        FreeConstraints();
        FreeStringTables();
        VkFontMgr::Instance().Reset();
        TempFolderTest::TearDown();
    }

    PageScript& Read(const std::string& text, std::string language = "EN")
    {
        // The new script is built first, then the old one is destroyed, all before Parse runs.
        script = std::make_unique<PageScript>(std::make_unique<std::istringstream>(text), "", std::move(language));
        script->SetProgramFolder((dir / "").string());
        // Set before Parse; a null stream means there is no script of that name.
        script->SetScriptFinder([this](const std::string& name) -> std::unique_ptr<std::istream> {
            auto it = languages.find(name);
            if (it == languages.end())
                return nullptr;
            return std::make_unique<std::istringstream>(it->second);
        });
        script->Parse();
        return *script;
    }
    // Valid only after Read, since it goes through the current script.
    RegWind& Window() { return *script->Window(); }
    std::string Dump()
    {
        std::ostringstream out;
        DumpTree(Window(), out);
        return out.str();
    }

    // Constructed with the fixture, so before SetUp changes these variables.
    SavedEnvironment environment{"XDG_CONFIG_HOME", "XDG_DATA_HOME", "ZM_SYSTEM_SETTINGS_DIR"};
    std::unique_ptr<PageScript> script;
    std::map<std::string, std::string> languages;
    std::vector<std::string> messages;
};
