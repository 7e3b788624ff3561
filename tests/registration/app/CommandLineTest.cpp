/*
 * Checks how command line words become a language, flags and header fields, and how a language
 * code becomes a table index and a dialog offset. VkCommandLineInfo writes header fields into the
 * list given to its constructor, keeps language and flags itself, and leaves a trace for a word it
 * ignores. LanguageSetter is tested apart from it, with codes given directly.
 */
#include "registration/app/VkCommandLineInfo.h"
#include "registration/core/FieldList.h"
#include "registration/core/LanguageSetter.h"

#include <gtest/gtest.h>

namespace {

// Writes the fields in list order as "RgVr=X1;". The code is taken by its length of four
// characters, so no terminator is relied on.
std::string Headers(const FieldList& list)
{
    std::string text;
    for (size_t i = 0; i < list.Count(); ++i)
        text += std::string(list.At(i).GetCode().Data(), 4) + "=" + std::string(list.At(i).Value().View()) + ";";
    return text;
}

TEST(CommandLineTest, WordsGiveTheLanguageFlagsAndHeaderFields)
{
    // A language is cut to two letters, so DEU gives DE, while a lone F is passed on as it is.
    // Slashes divide a word into parts, and a later part with the same code replaces the earlier
    // value: X2 wins over X1.
    struct Case {
        std::vector<std::string> arguments;
        const char* language;
        const char* flags;
        const char* headers;
        size_t ignored;
    } cases[] = {
        {{}, "", "", "", 0},
        {{"/language=FR"}, "FR", "", "", 0},
        {{"-language=DEU"}, "DE", "", "", 0},
        {{"/language="}, "", "", "", 0},
        {{"/language=F"}, "F", "", "", 0},
        {{"/FLAGS=R"}, "", "R", "", 0},
        {{"/language=IT", "/FLAGS=R"}, "IT", "R", "", 0},
        // Behind another part of the same word the flags are no flags.
        {{"/language=FR/FLAGS=R"}, "FR", "", "", 1},
        {{"RgVr=X1"}, "", "", "RgVr=X1;", 0},
        {{"RgVr=X1 /RgVr=X2"}, "", "", "RgVr=X2;", 0},
        {{"PROD=ABCD"}, "", "", "", 0},
        // The product is the script's: no part that names it sets a header.
        {{"RgVr=myPRODuct"}, "", "", "", 0},
        {{"RgVr=X1/PROD=ABCD"}, "", "", "RgVr=X1;", 0},
        {{"/xPRODy=1"}, "", "", "", 1},
        {{"AB=1"}, "", "", "", 1},
        // A word naming a document is ignored: there are no documents here.
        {{"letter.doc"}, "", "", "", 1},
        {{"/p"}, "", "", "", 1},
    };
    for (const Case& c : cases) {
        // A new list and a new parser for each case, so no field or trace carries over to the
        // next.
        FieldList headers;
        VkCommandLineInfo info(headers);
        info.ParseCommandLine(c.arguments);
        const std::string what = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(info.Language(), c.language) << what;
        EXPECT_EQ(info.Flags(), c.flags) << what;
        EXPECT_EQ(Headers(headers), c.headers) << what;
        EXPECT_EQ(info.Traces().size(), c.ignored) << what;
    }
}

TEST(CommandLineTest, LongWordIsCutBeforeItIsDivided)
{
    FieldList headers;
    VkCommandLineInfo info(headers);
    // The limit counts the whole word. "RgVr=" uses five characters of it, which leaves kWordLimit
    // - 5 for the value.
    info.ParseParam("RgVr=" + std::string(300, 'v'), false);
    EXPECT_EQ(headers.GetValue(FieldCode("RgVr")).View().size(), VkCommandLineInfo::kWordLimit - 5);
}

TEST(LanguageSetterTest, CodesGiveTheIndexAndTheDialogOffset)
{
    struct Case {
        const char* code;
        int16_t answer;
        int16_t index;
        int32_t statusDialog;
    } cases[] = {
        {"EN", 0, 0, 2011}, {"FR", 1, 1, 2211}, {"DE", 3, 3, 2611}, {"IT", 4, 4, 2811}, {"NL", 5, 5, 3011},
        {"ES", 8, 8, 3611},
        // Unknown codes and lower case leave the language as it was.
        {"KL", -1, 0, 2011}, {"fr", -1, 0, 2011}, {"E", -1, 0, 2011},
    };
    // The answer is the index, or -1 for a code that is not known. The offset is 200 times the
    // index: IT has 4, so 2011 + 800 gives 2811.
    for (const Case& c : cases) {
        LanguageSetter setter;
        EXPECT_EQ(setter.SetLanguageCode(c.code), c.answer) << c.code;
        EXPECT_EQ(setter.GetIndex(), c.index) << c.code;
        EXPECT_EQ(setter.OffsetId(2011), c.statusDialog) << c.code;
        EXPECT_EQ(setter.GetCode(), c.answer < 0 ? "EN" : c.code) << c.code;
    }
    // A refused code keeps the last good language and does not go back to English: after DE, with
    // index 3, the offset is still 600.
    LanguageSetter setter;
    setter.SetLanguageCode("DE");
    EXPECT_EQ(setter.SetLanguageCode("QQ"), -1);
    EXPECT_EQ(setter.GetCode(), "DE");
    EXPECT_EQ(setter.GetOffset(), 600);
}

} // namespace
