/*
 * Checks the readers that turn comma-separated puppet text into frame tables, cue tables and whole
 * puppet definitions. The simpler tests pass text through a Tokenizer to ReadAnimDesc or
 * ReadCueList, while FakeResources supplies frame counts and records what it was asked for. The
 * PuppetDefinitionTest cases go a level higher: ReadPuppetDefinition looks up animations and cue
 * lists by name through the loader in GetAppServices(), so UseTexts has to come before Read. Much
 * of the checking is about limits: ranges beyond the last frame, full tables and text that stops
 * early.
 */
#include "shell/scenes/PuppetScript.h"

#include "engine/core/ArchiveFixture.h"

#include "engine/core/AppServices.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/Random.h"
#include "engine/core/Tokenizer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Frame counts by animation name; the sounds that cue lists add.
class FakeResources : public PuppetResources {
public:
    // Logs each request, then answers 0 for a name it does not know.
    int32_t AnimationFrameCount(const String& name) override
    {
        asked.push_back(name.CStr());
        auto found = frameCounts.find(name.CStr());
        return found == frameCounts.end() ? 0 : found->second;
    }
    void AddCueSound(int16_t id, const String& name) override { sounds.emplace_back(id, name.CStr()); }

    // "Six" has frames 0 to 5, so ranges in the tests are cut at 5. "Big" has more frames than a
    // frame table can hold.
    std::map<std::string, int32_t> frameCounts{{"Six", 6}, {"Big", 300}};
    std::vector<std::string> asked;
    std::vector<std::pair<int16_t, std::string>> sounds;
};

// Takes only the first frameCount entries, as the rest of the fixed table has no meaning.
std::vector<int> FramesOf(const AnimDesc& desc)
{
    return std::vector<int>(desc.frames, desc.frames + desc.frameCount);
}

// The text gives the animation's name, the name of its cue list, the frames closed by -1, and then
// the mode word.
AnimDesc DescFromText(const std::string& text, FakeResources& resources)
{
    AnimDesc desc;
    Tokenizer tokenizer(text.data(), static_cast<uint32_t>(text.size()));
    ReadAnimDesc(tokenizer, desc, resources);
    return desc;
}

// A range includes both ends and runs in the direction written. Each end is first cut to the last
// frame, 5: 9>3 becomes 5>3 and gives 5, 4, 3, while a lone 7 gives 5. A range with equal ends
// gives its frame once.
TEST(PuppetScriptTest, FrameRangesGoForwardsBackwardsAndStopAtTheLastFrame)
{
    struct Case {
        const char* ranges;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {"3>9,", {3, 4, 5}},
        {"9>3,", {5, 4, 3}},
        {"7,", {5}},
        {"2,", {2}},
        {"0>2, 4, 1>0,", {0, 1, 2, 4, 1, 0}},
        {"5>5,", {5}},
        {"", {}},
    };
    for (const Case& c : cases) {
        FakeResources resources;
        AnimDesc desc = DescFromText(std::string("\"Six\", \"\", ") + c.ranges + " -1, \"Loop\",", resources);
        EXPECT_EQ(FramesOf(desc), c.frames) << c.ranges;
        EXPECT_STREQ(desc.animation.CStr(), "Six");
        EXPECT_EQ(desc.playMode, AnimDesc::kLoop) << c.ranges;
        // The frame count is asked for once per description, however many ranges there are.
        EXPECT_EQ(resources.asked, (std::vector<std::string>{"Six"}));
    }
}

TEST(PuppetScriptTest, FrameTableHoldsAtMostAHundredFrames)
{
    FakeResources resources;
    // The range alone asks for 251 frames, all within the 300 that "Big" has, so it is the table
    // that ends it: frames 0 to 99 go in, and the rest of the range and the 7 are dropped.
    AnimDesc desc = DescFromText("\"Big\", \"\", 0>250, 7, -1, \"Forward\",", resources);
    ASSERT_EQ(desc.frameCount, kAnimDescMaxFrames);
    EXPECT_EQ(desc.frames[0], 0);
    EXPECT_EQ(desc.frames[99], 99);
    EXPECT_EQ(desc.playMode, AnimDesc::kPlayOnce);
}

// An L in either case means loop. Any other word, and a missing one, plays once, so "Bounce" is no
// mode of its own.
TEST(PuppetScriptTest, ModeWordGoesByItsFirstLetter)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"\"Forward\"", AnimDesc::kPlayOnce}, {"\"fwd\"", AnimDesc::kPlayOnce}, {"\"Loop\"", AnimDesc::kLoop},
        {"\"looping\"", AnimDesc::kLoop},     {"\"Bounce\"", AnimDesc::kPlayOnce}, {"", AnimDesc::kPlayOnce},
    };
    for (const auto& [word, mode] : cases) {
        FakeResources resources;
        AnimDesc desc = DescFromText(std::string("\"Six\", \"\", 1, -1, ") + word + ",", resources);
        EXPECT_EQ(desc.playMode, mode) << word;
        EXPECT_EQ(FramesOf(desc), std::vector<int>{1}) << word;
    }
}

TEST(PuppetScriptTest, CueFramesAreDrawnOnceFromTheirRange)
{
    // A cue list has two parts, each closed by -1: sound ids with their names, then sound ids with
    // the frame they play at. That frame may be a range, from which one frame is drawn while
    // reading.
    const std::string text = "10, \"Step\", 11, \"Clap\", -1,\r\n 10, 4>2, 11, 2>4, 12, 3, -1,";
    std::set<int32_t> drawn;
    // One seed could not show the spread of 2>4. Over forty seeds each of its three frames has to
    // turn up, and none outside it; the seeds are fixed, so a failure can be repeated.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RandomSeed(seed);
        FakeResources resources;
        AnimDesc desc;
        Tokenizer tokenizer(text.data(), static_cast<uint32_t>(text.size()));
        ReadCueList(tokenizer, desc, resources);
        ASSERT_EQ(resources.sounds, (std::vector<std::pair<int16_t, std::string>>{{10, "Step"}, {11, "Clap"}}));
        ASSERT_EQ(desc.cueCount, 3);
        EXPECT_EQ(desc.cueSoundIds[0], 10);
        EXPECT_EQ(desc.cueFrames[0], 2) << "a backward range always gives its second frame";
        EXPECT_EQ(desc.cueSoundIds[1], 11);
        EXPECT_GE(desc.cueFrames[1], 2);
        EXPECT_LE(desc.cueFrames[1], 4);
        drawn.insert(desc.cueFrames[1]);
        EXPECT_EQ(desc.cueFrames[2], 3);
    }
    EXPECT_EQ(drawn, (std::set<int32_t>{2, 3, 4}));
}

// Offers 120 cues for one sound. The table keeps them from the front, so entry 98 holds the frame
// written for it, 98 % 7 = 0.
TEST(PuppetScriptTest, CueTableStopsAtItsLimit)
{
    std::string text = "1, \"Tap\", -1,";
    for (int i = 0; i < 120; ++i)
        text += " 1, " + std::to_string(i % 7) + ",";
    text += " -1,";
    FakeResources resources;
    AnimDesc desc;
    Tokenizer tokenizer(text.data(), static_cast<uint32_t>(text.size()));
    ReadCueList(tokenizer, desc, resources);
    EXPECT_EQ(desc.cueCount, kAnimDescMaxCues);
    EXPECT_EQ(desc.cueFrames[98], 98 % 7);
}

// Gives a test its own archive of puppet texts and makes it reachable through the application's
// loader.
class PuppetDefinitionTest : public ArchiveFolderTest {
protected:
    // The service pointer goes first, then the library is taken out of the loader, and the loader
    // is destroyed before the library. The null check covers a test that stopped before UseTexts
    // had made both.
    void TearDown() override
    {
        GetAppServices().loader = nullptr;
        if (m_loader && m_library)
            m_loader->RemoveLibrary(*m_library);
        m_loader.reset();
        m_library.reset();
        ArchiveFolderTest::TearDown();
    }

    // Each entry is a type, a name and the text. A failed ASSERT leaves only this function, so
    // tests call it inside ASSERT_NO_FATAL_FAILURE.
    void UseTexts(const std::vector<Entry>& entries)
    {
        ASSERT_NO_FATAL_FAILURE(MakeArchive("Puppets.dat", entries));
        m_library = std::make_unique<Library>(PathOf("Puppets.dat").c_str());
        m_loader = std::make_unique<Loader>();
        ASSERT_EQ(m_loader->AddLibrary(*m_library), kNoError);
        GetAppServices().loader = m_loader.get();
    }

    // layerBase is added to the layer of each sprite in the text. Sounds from several calls within
    // one test collect in the same resources.
    PuppetDefinition Read(const std::string& text, int32_t layerBase)
    {
        PuppetDefinition definition;
        Tokenizer tokenizer(text.data(), static_cast<uint32_t>(text.size()));
        ReadPuppetDefinition(tokenizer, layerBase, definition, resources);
        return definition;
    }

    FakeResources resources;

private:
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Loader> m_loader;
};

TEST_F(PuppetDefinitionTest, SpritesAndActionsWithTheirCommandWords)
{
    ASSERT_NO_FATAL_FAILURE(UseTexts({
        {"ANMd", "BodyWave", "\"Six\", \"WaveCues\", 0>5, -1, \"Loop\","},
        {"ANMd", "MouthTalk", "\"Six\", \"\", 0>2, -1, \"F\","},
        {"ANSD", "WaveCues", "3, \"Whoosh\", -1, 3, 4, -1,"},
    }));
    // Sprite names with their layers come first, up to an empty name. Each action is then a name
    // followed by pairs of sprite and animation, again up to an empty name, and an empty action
    // name ends the puppet. Animations are quoted names, while Ignore is a bare word.
    PuppetDefinition definition = Read("// sprites\r\n"
                                       "\"Body\", 10, \"*Mouth\", 11, \"Hat\", 12, \"\",\r\n"
                                       "\"Wave\",\r\n"
                                       "  \"Body\", \"BodyWave\",\r\n"
                                       "  \"*Mouth\", \"MouthTalk\" ,\r\n"
                                       "  \"Hat\", Ignore,\r\n"
                                       "  \"\",\r\n"
                                       "\"Still\",\r\n"
                                       "  \"Body\", IGNORED,\r\n"
                                       "  \"*Mouth\", igNoRe,\r\n"
                                       "  \"Hat\", Ignite,\r\n"
                                       "  \"Tail\", \"BodyWave\",\r\n"
                                       "  \"body\", Ignore,\r\n"
                                       "  \"\",\r\n"
                                       "\"\",\r\n",
                                       100);
    ASSERT_EQ(definition.sprites.size(), 3u);
    EXPECT_STREQ(definition.sprites[1].name.CStr(), "*Mouth");
    // Layer 10 in the text plus the base of 100.
    EXPECT_EQ(definition.sprites[0].layer, 110);
    EXPECT_EQ(definition.sprites[2].layer, 112);
    EXPECT_EQ(definition.FindSprite("Hat"), 2);
    EXPECT_EQ(definition.FindSprite("hat"), -1) << "sprite names match exactly";

    ASSERT_EQ(definition.actions.size(), 2u);
    const PuppetAction& wave = *definition.actions[0];
    EXPECT_STREQ(wave.name.CStr(), "Wave");
    // descs and ignore are indexed by the sprite's place in definition.sprites: 0 is "Body", 1
    // "*Mouth" and 2 "Hat".
    ASSERT_NE(wave.descs[0], nullptr);
    EXPECT_EQ(FramesOf(*wave.descs[0]), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(wave.descs[0]->playMode, AnimDesc::kLoop);
    EXPECT_STREQ(wave.descs[0]->cueList.CStr(), "WaveCues");
    // The cue came by way of the animation: BodyWave names WaveCues, whose second part plays sound
    // 3 at frame 4.
    ASSERT_EQ(wave.descs[0]->cueCount, 1);
    EXPECT_EQ(wave.descs[0]->cueFrames[0], 4);
    ASSERT_NE(wave.descs[1], nullptr);
    EXPECT_EQ(wave.descs[1]->playMode, AnimDesc::kPlayOnce);
    EXPECT_EQ(wave.descs[2], nullptr);
    EXPECT_TRUE(wave.ignore[2]);
    EXPECT_FALSE(wave.ignore[0]);
    // The larger of the two animations' frame counts, 6 for the body and 3 for the mouth.
    EXPECT_EQ(wave.longestFrameCount, 6);

    const PuppetAction& still = *definition.actions[1];
    // Ignore is accepted in any mix of cases and with letters after it, as in IGNORED.
    EXPECT_TRUE(still.ignore[0]);
    EXPECT_TRUE(still.ignore[1]);
    EXPECT_FALSE(still.ignore[2]) << "an unknown word is no ignore, even one beginning \"Ign\"";
    EXPECT_EQ(still.descs[2], nullptr) << "an unknown word hides the sprite";
    // Had the "Tail" line been used, its BodyWave would have made this 6.
    EXPECT_EQ(still.longestFrameCount, 0) << "the line of a sprite the puppet lacks is read and dropped";
    EXPECT_EQ(resources.sounds, (std::vector<std::pair<int16_t, std::string>>{{3, "Whoosh"}}));
}

// The first text stops after the sprites, the second after a complete sprite line, the third
// between a sprite and its animation. The action is kept in both later cases, but only the second
// has a description to go with it.
TEST_F(PuppetDefinitionTest, TextEndingEarlyKeepsWhatWasRead)
{
    ASSERT_NO_FATAL_FAILURE(UseTexts({{"ANMd", "A", "\"Six\", \"\", 1, -1, \"F\","}}));
    const char* cuts[] = {
        "\"Body\", 1,",
        "\"Body\", 1, \"\", \"Act\", \"Body\", \"A\",",
        "\"Body\", 1, \"\", \"Act\", \"Body\",",
    };
    PuppetDefinition none = Read(cuts[0], 0);
    EXPECT_EQ(none.sprites.size(), 1u);
    EXPECT_TRUE(none.actions.empty());
    for (int i = 1; i < 3; ++i) {
        PuppetDefinition cut = Read(cuts[i], 0);
        ASSERT_EQ(cut.actions.size(), 1u) << i;
        EXPECT_EQ(cut.actions[0]->descs[0] != nullptr, i == 1) << i;
    }
}

// Entries over a limit must still be read past, or the surplus sprites would be taken for actions.
// Of 70 actions, A0 to A63 remain. Their S19 lines name a sprite that was dropped, so those lines
// must be skipped without disturbing the S0 line before them.
TEST_F(PuppetDefinitionTest, TablesKeepTheirLimits)
{
    // The archive can be empty because every action line below says Ignore and no animation is
    // looked up.
    ASSERT_NO_FATAL_FAILURE(UseTexts({}));
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "\"S" + std::to_string(i) + "\", " + std::to_string(i) + ",";
    text += "\"\",";
    for (int i = 0; i < 70; ++i)
        text += "\"A" + std::to_string(i) + "\", \"S0\", Ignore, \"S19\", Ignore, \"\",";
    text += "\"\",";
    PuppetDefinition definition = Read(text, 0);
    EXPECT_EQ(definition.sprites.size(), static_cast<size_t>(kPuppetMaxSprites));
    EXPECT_EQ(definition.FindSprite("S16"), -1);
    ASSERT_EQ(definition.actions.size(), static_cast<size_t>(kPuppetMaxActions));
    EXPECT_STREQ(definition.actions.back()->name.CStr(), "A63");
    EXPECT_TRUE(definition.actions.back()->ignore[0]);
}

} // namespace
