// The content pack that the build makes: every entry of the four archives loads through
// the loader and its converter, the shell finds everything it asks for at start-up, the
// indexes that the code reads back are honoured, and a contact sheet of every picture,
// decoded back from the archives, is written for a person to look at.
#include "shell/app/ArchiveSet.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/LinkedIntList.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/ResourceBlock.h"
#include "engine/core/String.h"
#include "engine/core/StringList.h"
#include "engine/core/Tokenizer.h"
#include "engine/media/graphics/ImageConverters.h"
#include "engine/media/graphics/ImageHeader.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/graphics/RleRows.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/sound/SoundPlayList.h"
#include "engine/media/sound/QIRASoundFkt.h"
#include "engine/media/sound/SoundFiles.h"
#include "engine/core/AppServices.h"
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <fstream>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The resource types that the tests treat by name. Types without a constant, such as the ITM#
// layouts, are built with MakeTypeCode where they are needed, and the load test asks of them only
// that their block is not empty.
constexpr TypeCode kPalx = MakeTypeCode("PALX");
constexpr TypeCode kBmpc = MakeTypeCode("BMPC");
constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr TypeCode kStrList = MakeTypeCode("STR#");
constexpr TypeCode kSndList = MakeTypeCode("SND#");
constexpr TypeCode kSound = MakeTypeCode("SOUN");
constexpr TypeCode kVoice = MakeTypeCode("VOIC");
constexpr TypeCode kVoiceList = MakeTypeCode("VLST");
constexpr TypeCode kFont = MakeTypeCode("FONT");

// The chunks of a compressed sound file (FORM AIFC, big-endian): sample frames and the
// lip-sync bytes; false when it is not one.
bool ReadCompressedSound(const std::vector<uint8_t>& file, uint32_t& frames, std::vector<uint8_t>& lips)
{
    // The first 12 bytes are the FORM id, its size and the form type, so a shorter file cannot be
    // one and the chunks begin at offset 12.
    if (file.size() < 12 || ReadTypeCode(file.data()) != MakeTypeCode("FORM") ||
        ReadTypeCode(file.data() + 8) != MakeTypeCode("AIFC"))
        return false;
    bool haveComm = false;
    // A chunk needs its 8-byte id and size to be read at all; fewer bytes than that at the end
    // finish the walk without an error.
    for (size_t at = 12; at + 8 <= file.size();) {
        TypeCode id = ReadTypeCode(file.data() + at);
        uint32_t size = ReadBE32(file.data() + at + 4);
        // A chunk that claims more bytes than the file has fails the whole file, even when COMM
        // was already read. This test must come before the chunk's contents are touched.
        if (at + 8 + size > file.size())
            return false;
        // COMM starts with a 2-byte channel count and then the 4-byte number of sample frames, so
        // the frames lie at 8 + 2 = 10 from the chunk's start, and 6 bytes of contents are the
        // least that hold both.
        if (id == MakeTypeCode("COMM") && size >= 6) {
            frames = ReadBE32(file.data() + at + 10);
            haveComm = true;
        } else if (id == MakeTypeCode("LIPS")) {
            // Without a LIPS chunk the caller's vector is left as it was, so callers pass an empty
            // one and read "no lip-sync" from its size.
            lips.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                        file.begin() + static_cast<std::ptrdiff_t>(at + 8 + size));
        }
        // IFF chunks are padded to an even length, and the pad byte is not counted in the size. A
        // chunk of 5 bytes therefore moves on by 8 + 5 + 1 = 14; without the last term the next id
        // would be read one byte early.
        at += 8 + size + (size & 1);
    }
    // COMM alone is required; a sound without lip-sync bytes still counts as a compressed sound.
    return haveComm;
}

// The entries of a string list block.
std::vector<std::string> Entries(const std::vector<uint8_t>& block)
{
    // The block holds a little-endian count, then that many 32-bit offsets from the block's start,
    // each to a zero-terminated string. The offset of entry 3, for example, is read at 4 + 4 * 3 =
    // 16. A block too short for the count gives an empty list, which is also what a failed Load
    // leads to.
    std::vector<std::string> out;
    if (block.size() < 4)
        return out;
    for (uint32_t i = 0; i < ReadLE32(block.data()); ++i)
        out.emplace_back(reinterpret_cast<const char*>(block.data() + ReadLE32(block.data() + 4 + 4 * i)));
    return out;
}

// One line of the archives' own index, as SetUp collects it. The tests that walk the whole pack go
// by these and not by a fixed list, so a new resource is covered without a change here.
struct Entry {
    int archive;
    TypeCode type;
    std::string name;
};

// One picture decoded from its converted block.
struct Decoded {
    // Kept beside the pixels because the tests also need the checksum of the colour table and the
    // draw flags, which the indexes alone do not tell.
    ImageHeader header;
    // One index byte for each pixel, row after row, width * height in all.
    IndexedPicture picture;
};

// A converted kind-2 image (header, row table, run-length rows) back to its indexes.
bool DecodeImage(const uint8_t* header, size_t size, Decoded& out)
{
    // ReadImageHeader gives 0 when it succeeds, so anything else ends here, as does a picture of
    // another kind, whose pixels this row reader could not follow.
    if (ReadImageHeader(header, size, out.header) || out.header.kind != kImageKindRows)
        return false;
    // The four places the row reader works from: the block's start, the row table straight after
    // the header, the run-length data, and the end of the block.
    RleSource source{header, header + ImageHeader::kSize, header + ImagePixelOffset(header), header + size};
    out.picture.width = out.header.width;
    out.picture.height = out.header.height;
    // Pixels that no span covers stay at index 0. The tests on transparent pixels and on mix
    // values rely on this.
    out.picture.pixels.assign(static_cast<size_t>(out.header.width) * out.header.height, 0);
    for (uint32_t row = 0; row < out.header.height; ++row) {
        // Each row gets a reader of its own, so a row is found through the row table and does not
        // depend on where the row before it ended.
        rlerows::RowReader reader(source, static_cast<int32_t>(row), rlerows::CodeForm::kByteRuns);
        rlerows::Span span;
        while (reader.Next(span)) {
            for (int32_t i = 0; i < span.length; ++i) {
                int32_t column = span.start + i;
                // A span that leaves the row is taken as a damaged picture. Without this check it
                // would write into the neighbouring row or outside the vector.
                if (column < 0 || column >= static_cast<int32_t>(out.header.width))
                    return false;
                // A literal span brings one byte for each of its pixels; any other span repeats
                // its single value over its whole length.
                out.picture.pixels[static_cast<size_t>(row) * out.header.width + column] =
                    span.literal ? span.literal[i] : span.value;
            }
        }
    }
    return true;
}

// The frames of a converted animation block.
bool DecodeFrames(const uint8_t* block, size_t size, std::vector<Decoded>& frames)
{
    // The block opens with 24 bytes, the frame count first, followed by one 8-byte record for each
    // frame: offset, then length.
    if (size < 24)
        return false;
    uint32_t count = ReadLE32(block);
    // The multiplication is done in 64 bits, so that a huge count cannot wrap round to a small
    // number and pass. An animation without frames is refused too.
    if (count == 0 || 24 + 8ull * count > size)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = ReadLE32(block + 24 + 8 * i);
        uint32_t length = ReadLE32(block + 28 + 8 * i);
        // Offset 0 marks a frame that repeats an earlier one, and the length field then holds that
        // frame's number. For frame 5 the record {0, 2} copies frame 2, while {0, 5} is refused:
        // only frames already decoded can be copied.
        if (at == 0) {
            if (length >= i)
                return false;
            frames.push_back(frames[length]);
            continue;
        }
        Decoded frame;
        // The offset is checked first, so that size - at cannot wrap below zero. The length is cut
        // to what is left of the block, which keeps the row reader's end inside it.
        if (at >= size || !DecodeImage(block + at, std::min<size_t>(length, size - at), frame))
            return false;
        frames.push_back(std::move(frame));
    }
    return true;
}

// Opens the pack anew for each test and lists all its entries. The helpers fetch blocks through
// the loader, as the game does, and hand back copies or decoded frames, so the tests themselves
// hold no resource that must be released.
class ContentPackTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The converters are registered apart from any
    // one loader, and each test makes its own loader afterwards.
    static void SetUpTestSuite() { RegisterImageConverters(); }

    void SetUp() override
    {
        // The order counts: the archives are given the loader, then the data folder, then the
        // source path from the settings, and only then are they opened.
        archives = std::make_unique<ArchiveSet>(&loader);
        archives->SetDataFolder();
        // A fatal failure in SetUp keeps the test's body from running, so no test goes on with
        // archives that did not open.
        ASSERT_EQ(archives->ReadSourcePath(), 0) << "the tests' settings name the build folder";
        ASSERT_EQ(archives->OpenAll(), 0) << "the content pack is built with the tests";
        for (int i = 0; i < 4; ++i) {
            Library* library = archives->GetArchive(i);
            ASSERT_NE(library, nullptr);
            // The list keeps type codes as signed numbers. Comparing them unsigned gives the order
            // of the codes themselves; a code with its top bit set would otherwise come first.
            LinkedIntOrderedList types([](const int32_t* a, const int32_t* b) {
                return static_cast<uint32_t>(*a) <= static_cast<uint32_t>(*b);
            });
            ASSERT_EQ(library->GetTypes(types), 0);
            for (IntIterator t(types); t.More(); t.Next()) {
                LinkedOrderedList names(true, CompareNamesCollated);
                ASSERT_EQ(library->GetNames(static_cast<TypeCode>(t.Value()), names), 0);
                // The name is copied into a std::string because the list of names lives only for
                // this round of the loop, while the entries last as long as the test.
                for (Iterator n(names); n.More(); n.Next())
                    entries.push_back({i, static_cast<TypeCode>(t.Value()), n.ItemAs<String>()->CStr()});
            }
        }
    }
    // Lets the archives go while the loader they were given still exists.
    void TearDown() override { archives.reset(); }

    // The loaded block; fails the test when it does not load.
    std::vector<uint8_t> Load(TypeCode type, const std::string& name)
    {
        // The helper returns a value, so it can only use EXPECT: gtest's ASSERT needs a void
        // function. After a failure the test therefore goes on, with an empty block.
        void* data = nullptr;
        EXPECT_EQ(loader.Load(type, name.c_str(), &data), 0) << TypeCodeText(type).data() << " " << name;
        if (!data)
            return {};
        uint32_t size = 0;
        // The size comes from the loaded resource itself and is the size after conversion, which
        // is what the decoders above expect.
        Loader::GetInfo(data, nullptr, nullptr, &size);
        std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        // The bytes are copied before the release, so the caller owns them and the order in which
        // tests load and drop blocks does not matter.
        ReleaseResource(data);
        return bytes;
    }

    // Gives a single picture and an animation the same shape, a list of frames, so the tests can
    // treat both alike. A BMPC that does not decode gives an empty list; callers notice by the
    // size. Any type but BMPC is read as an animation.
    std::vector<Decoded> Frames(TypeCode type, const std::string& name)
    {
        std::vector<uint8_t> block = Load(type, name);
        std::vector<Decoded> frames;
        if (type == kBmpc) {
            Decoded one;
            if (DecodeImage(block.data(), block.size(), one))
                frames.push_back(std::move(one));
        } else {
            DecodeFrames(block.data(), block.size(), frames);
        }
        return frames;
    }

    // A resource by its type's four letters and its name.
    struct Wanted {
        // Must have at least four characters, since ExpectAllThere reads the code straight from
        // the text.
        const char* type;
        const char* name;
    };
    // The array is taken by reference, so its length comes from the type and a table can grow
    // without a count to keep in step.
    template <size_t N>
    void ExpectAllThere(const Wanted (&wanted)[N])
    {
        for (const Wanted& w : wanted) {
            TypeCode type = ReadTypeCode(reinterpret_cast<const uint8_t*>(w.type));
            // Asks only whether the entry is there; that it also loads is the matter of the test
            // over all entries. EXPECT lets one run name all that is missing.
            EXPECT_TRUE(loader.Exists(type, w.name)) << w.type << " " << w.name;
        }
    }

    // A sound of the pack decoded through the game's own reader, as 16-bit samples.
    std::vector<int16_t> DecodedSound(const char* name)
    {
        // The sound reader takes its loader from the application services, not from an argument.
        // It is set only for the decoding and cleared below, because this loader belongs to the
        // fixture and is gone after the test.
        GetAppServices().loader = &loader;
        QIRASoundFkt sound(1, kSound, name, 90112);
        std::vector<uint8_t> pcm;
        EXPECT_EQ(DecodeWholeSound(sound, pcm), 0) << name;
        GetAppServices().loader = nullptr;
        std::vector<int16_t> samples(pcm.size() / 2);
        // The decoded sound is little-endian: the low byte comes first. The bytes 0x34, 0x12 give
        // 0x1234, and 0xFF, 0xFF give 65535, which the cast turns into -1.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(pcm[2 * i] | pcm[2 * i + 1] << 8);
        return samples;
    }

    // Declared before the archives, which are given its address: members are destroyed in reverse
    // order, so the loader outlasts them.
    Loader loader;
    std::unique_ptr<ArchiveSet> archives;
    // In the order of the archives, then of the types, then of the names. Filled by SetUp and only
    // read by the tests.
    std::vector<Entry> entries;
};

TEST_F(ContentPackTest, EveryEntryLoadsThroughItsConverter)
{
    // The colour tables are gathered in a first pass, since a picture may come earlier in the list
    // than its table. Tables with equal colours share one checksum and one place here, which is
    // enough, as only its presence is asked.
    std::map<uint32_t, std::string> paletteByChecksum;
    for (const Entry& e : entries) {
        if (e.type == kPalx) {
            std::vector<uint8_t> block = Load(e.type, e.name);
            ASSERT_EQ(block.size(), 256u * 4) << e.name;
            std::vector<ColorEntry> colors;
            // A colour is 4 bytes in the block, but only the first three go into the checksum as
            // they stand; the fourth is put to 0. The contact sheet builds its checksums the same
            // way.
            for (size_t i = 0; i < 256; ++i)
                colors.push_back({block[4 * i], block[4 * i + 1], block[4 * i + 2], 0});
            paletteByChecksum[PaletteChecksum(colors.data(), colors.size())] = e.name;
        }
    }
    size_t checked = 0;
    for (const Entry& e : entries) {
        SCOPED_TRACE(std::string(TypeCodeText(e.type).data()) + " " + e.name);
        if (e.type == kBmpc || e.type == kAnmc) {
            std::vector<Decoded> frames = Frames(e.type, e.name);
            // An empty list means that the block did not load or did not decode, so this one line
            // covers both for pictures and animations.
            ASSERT_FALSE(frames.empty());
            for (const Decoded& frame : frames) {
                // Pictures find their colour table by its checksum; masks carry none.
                if (frame.header.paletteCrc != 0) {
                    EXPECT_TRUE(paletteByChecksum.count(frame.header.paletteCrc));
                }
            }
        } else if (e.type == kStrList) {
            std::vector<uint8_t> block = Load(e.type, e.name);
            // The result is an error number, with 0 for a well-formed list.
            EXPECT_EQ(CheckStringListBlock(block.data(), block.size()), 0);
        } else if (e.type == kSound || e.type == kVoice) {
            uint32_t frames = 0;
            std::vector<uint8_t> lips;
            EXPECT_TRUE(ReadCompressedSound(Load(e.type, e.name), frames, lips));
            // A header without sound behind it would still be a readable file, so the length is
            // asked for as well.
            EXPECT_GT(frames, 0u);
        } else if (e.type == kFont) {
            // The block is declared before the font and so outlives it, whether or not the font
            // keeps pointers into it.
            std::vector<uint8_t> bytes = Load(e.type, e.name);
            Font font(1, e.name.c_str());
            EXPECT_EQ(font.Load(bytes.data(), bytes.size(), bytes.data(), bytes.size()), 0);
        } else {
            // Colour tables, sound lists, voice lists, layouts and the like: here they need only
            // load with some contents. Several have closer tests of their own further down.
            EXPECT_FALSE(Load(e.type, e.name).empty());
        }
        ++checked;
    }
    EXPECT_EQ(checked, entries.size());
}

TEST_F(ContentPackTest, TheShellFindsWhatItLoadsAtStartUp)
{
    // The test knows only what stands in this table: a resource that the shell newly loads at
    // start-up has to be added by hand.
    const Wanted wanted[] = {
        {"PALX", "UI_text.act"}, {"PALX", "UI_Cursor.act"}, {"PALX", "UI_Paint_Cursor.act"},
        {"PALX", "HD_Robot.act"}, {"PALX", "Tutorial_glows.act"}, {"PALX", "UI_Dialog.act"},
        {"PALX", "BP_Paint_Colors.act"}, {"PALX", "UI_GenericButton.act"}, {"PALX", "UI_GenericCancelBtn.act"},
        {"STR#", "Pimsy.str"}, {"STR#", "FontNames.str"}, {"STR#", "Music.str"},
        {"SND#", "DefaultAppSounds.txt"}, {"VLST", "Voice.txt"},
        {"BMPC", "UI_Hand_Cursor.bmc"}, {"BMPC", "UI_Grab_Cursor.bmc"}, {"BMPC", "UI_Point_Cursor.bmc"},
        {"BMPC", "UI_Paint_Cursor.bmc"},
        {"BMPC", "UI_TL_Textbox.bmc"}, {"BMPC", "UI_ST_Textbox.bmc"}, {"BMPC", "UI_TR_Textbox.bmc"},
        {"BMPC", "UI_SR_Textbox.bmc"}, {"BMPC", "UI_BR_Textbox.bmc"}, {"BMPC", "UI_SB_Textbox.bmc"},
        {"BMPC", "UI_BL_Textbox.bmc"}, {"BMPC", "UI_SL_Textbox.bmc"},
        {"BMPC", "UI_Base_Dialog_BG.bmc"}, {"BMPC", "UI_OK_Dialog.bmc"}, {"BMPC", "UI_YesNo_Dialog.bmc"},
        {"BMPC", "UI_YNC_Dialog.bmc"},
        {"ANMC", "UI_GenericButton.amc"}, {"ANMC", "UI_GenericCancelBtn.amc"},
        {"ANMC", "TR_IrisOut.amc"}, {"ANMC", "TR_IrisIn.amc"},
    };
    ExpectAllThere(wanted);
}

// The control scene's colour tables, pictures, buttons, sounds, quit question and fonts.
TEST_F(ContentPackTest, TheControlSceneFindsEverythingItAsksFor)
{
    // As with the start-up table, a resource newly used by the scene must be added here to be
    // covered.
    const Wanted wanted[] = {
        {"PALX", "UI_Back.act"}, {"PALX", "HS_Palette.act"}, {"PALX", "UI_Name_score.act"},
        {"PALX", "UI_Name_glow.act"}, {"ANMC", "UI_Back.amc"}, {"BMPC", "HS_Screen.bmc"},
        {"BMPC", "UI_Name_score.bmc"}, {"BMPC", "UI_Name_glow.bmc"},
        {"BMPC", "HS_None_strip.bmc"}, {"BMPC", "HS_Groska_strip.bmc"}, {"BMPC", "HS_Skeev_strip.bmc"},
        {"BMPC", "HS_Dravulk_Strip.bmc"}, {"BMPC", "HS_Yemmo_strip.bmc"}, {"BMPC", "HS_Mebbo_strip.bmc"},
        {"ANMC", "HS_none.amc"}, {"ANMC", "HS_Groska.amc"}, {"ANMC", "HS_Skeev.amc"}, {"ANMC", "HS_Dravulk.amc"},
        {"ANMC", "HS_Yemmo.amc"}, {"ANMC", "HS_Mebbo.amc"}, {"ANMC", "HS_Tavi.amc"}, {"ANMC", "HS_Options.amc"},
        {"ANMC", "HS_Quit.amc"}, {"SND#", "ControlScene.txt"}, {"SOUN", "UI_Click.afc"},
        {"SOUN", "ui_datapadOpen.afc"}, {"SOUN", "ui_datapadClose.afc"}, {"ITM#", "SingleCaption.txt"},
        {"ANMC", "TR_IrisIn.amc"},
    };
    ExpectAllThere(wanted);
    const std::vector<std::string> fonts = Entries(Load(kStrList, "FontNames.str"));
    // Fonts are asked for by their place in FontNames.str, so inserting a name in the middle of
    // that list shifts all the later ones and breaks this test. The length is checked before the
    // place is used.
    for (size_t id : {26u, 27u}) {
        ASSERT_LT(id, fonts.size());
        EXPECT_TRUE(loader.Exists(kFont, fonts[id].c_str())) << "font " << id;
    }
}

TEST_F(ContentPackTest, TheApplicationStringListNamesThePlayersFolderAndFile)
{
    std::vector<uint8_t> block = Load(kStrList, "Pimsy.str");
    ASSERT_GE(block.size(), 4u);
    // Reads one entry through its offset, in the same layout that Entries follows; the index must
    // be below the count.
    auto entry = [&](uint32_t i) {
        return std::string(reinterpret_cast<const char*>(block.data() + ReadLE32(block.data() + 4 + 4 * i)));
    };
    // Makes entries 0 to 194 certain, and with them all that are read below, the highest of which
    // is 137.
    ASSERT_GT(ReadLE32(block.data()), 194u);
    // The C++ text has one backslash, not two: the folder's name ends in its separator.
    EXPECT_EQ(entry(1), "Players\\");
    EXPECT_EQ(entry(2), "^0.dat");
    // Only that these texts are not empty is asked, so their wording can be changed freely.
    for (uint32_t i : {4u, 5u, 6u, 7u, 8u, 9u, 38u, 39u, 40u, 41u, 124u, 136u, 137u})
        EXPECT_FALSE(entry(i).empty()) << "entry " << i;
}

TEST_F(ContentPackTest, EverySoundFontAndVoiceThatAListNamesIsThere)
{
    // Every sound list reads to its end through the game's own reader: each line adds
    // its sound.
    GetAppServices().loader = &loader;
    size_t lists = 0;
    for (const Entry& e : entries) {
        if (e.type != kSndList)
            continue;
        SCOPED_TRACE(e.name);
        // The list is read twice: here as plain text, to count the lines that should give a sound,
        // and below by the game's reader. A reader that stops early at a line it cannot follow
        // shows up as a smaller count.
        std::vector<uint8_t> bytes = Load(kSndList, e.name);
        const std::string text(bytes.begin(), bytes.end());
        int lines = 0;
        for (size_t at = 0; at < text.size();) {
            // The last line needs its CR LF too; without it the search finds nothing and the test
            // fails.
            size_t end = text.find("\r\n", at);
            ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
            const std::string line = text.substr(at, end - at);
            // Blank lines and lines that start with // add no sound. A list of one comment, one
            // blank line and one sound counts 1.
            if (!line.empty() && line.rfind("//", 0) != 0)
                ++lines;
            at = end + 2;
        }
        // The list finds its text through the application services, so the loader must be set
        // before this line.
        SoundPlayList list(nullptr, e.name.c_str(), 4);
        EXPECT_EQ(list.Count(), lines);
        if (e.name == "DefaultAppSounds.txt") {
            // Numbers that the default list must know. The count above cannot show a wrong number,
            // only a missing line.
            for (int id : {1501, 1502, 1505, 1506, 1507, 1508, 1509, 1510, 1511}) {
                EXPECT_NE(list.NameOf(static_cast<int16_t>(id)), nullptr) << "sound " << id;
            }
        }
        ++lists;
    }
    GetAppServices().loader = nullptr;
    // Keeps the loop from passing without having met any list.
    EXPECT_GE(lists, 2u);
    EXPECT_TRUE(loader.Exists(kSound, "ui_incrementCredits_01.afc"));

    for (const std::string& music : Entries(Load(kStrList, "Music.str"))) {
        // An empty entry names no tune and is passed over.
        if (!music.empty()) {
            EXPECT_TRUE(loader.Exists(kSound, music.c_str())) << music;
        }
    }
    // Each tune lasts a while, and its loop joins as smoothly as any two samples inside it.
    for (const char* tune : {"MU_Title.afc", "MU_Hub.afc", "MU_Activity.afc", "MU_Credits.afc"}) {
        SCOPED_TRACE(tune);
        const std::vector<int16_t> samples = DecodedSound(tune);
        // More than ten seconds at 22050 samples a second. It also makes sure that there are
        // samples enough for the 200 at either end that are read below.
        ASSERT_GT(samples.size(), 22050u * 10);
        // The step across the join against the mean step of the samples around it.
        const size_t n = samples.size();
        double around = 0;
        // Adds up 199 steps from the start and 199 from the end, hence the division by 2 * 199
        // below. For i = 1 the second part is the step between the last two samples.
        for (size_t i = 1; i < 200; ++i)
            around += std::abs(samples[i] - samples[i - 1]) + std::abs(samples[n - i] - samples[n - i - 1]);
        around /= 2 * 199;
        // With a mean step of 40 the join may jump by 3 * 40 + 8 = 128. The added 8 leaves room
        // where the tune is nearly silent at its ends and the mean step is close to 0.
        EXPECT_LE(std::abs(samples.front() - samples.back()), 3 * around + 8);
        int loudest = 0;
        for (int16_t sample : samples)
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        // About a quarter of the 16-bit range, so a tune that is merely very faint fails as well.
        EXPECT_GT(loudest, 8000) << "silent";
    }
    std::vector<std::string> fonts = Entries(Load(kStrList, "FontNames.str"));
    for (size_t id : {1u, 45u, 46u, 47u, 60u}) {
        ASSERT_LT(id, fonts.size());
        EXPECT_TRUE(loader.Exists(kFont, fonts[id].c_str())) << "font " << id;
    }

    // "Voice.txt": a voice name and its caption, each line spoken.
    std::vector<uint8_t> voices = Load(kVoiceList, "Voice.txt");
    std::string words(voices.begin(), voices.end());
    size_t spoken = 0;
    // Each round skips the blanks and line ends, takes the name up to the next space and the
    // caption between the next two quotes, and goes on after the closing quote. From AB \"Hello.\"
    // come the name AB and the caption Hello. without its quotes.
    for (size_t at = 0; (at = words.find_first_not_of(" \r\n", at)) != std::string::npos;) {
        size_t end = words.find(' ', at);
        std::string name = words.substr(at, end - at);
        size_t open = words.find('"', end);
        size_t close = words.find('"', open + 1);
        // Checked before the caption is cut out, since a missing quote would leave no end to cut
        // at.
        ASSERT_NE(close, std::string::npos) << name;
        std::string caption = words.substr(open + 1, close - open - 1);
        at = close + 1;
        uint32_t frames = 0;
        std::vector<uint8_t> lips;
        ASSERT_TRUE(ReadCompressedSound(Load(kVoice, name + ".afc"), frames, lips)) << name;
        // About a sixteenth of a second a letter, and a lip-sync byte every twelfth.
        double seconds = frames / 22050.0;
        // The bounds are wide on purpose of the sum: for a caption of 40 characters the speech
        // must last more than 1.2 and less than 7 seconds. A cut-off voice or one that speaks
        // another text falls outside.
        EXPECT_GT(seconds, caption.size() * 0.03) << name;
        EXPECT_LT(seconds, caption.size() * 0.15 + 1) << name;
        // Three seconds of speech should bring 36 bytes, and 34 to 38 are accepted.
        EXPECT_NEAR(static_cast<double>(lips.size()), seconds * 12, 2) << name;
        std::set<uint8_t> distinct(lips.begin(), lips.end());
        // At least five different mouth shapes must occur; the next line asks that 0, the closed
        // mouth, is one of them.
        EXPECT_GT(distinct.size(), 4u) << name << "'s mouth hardly moves";
        EXPECT_TRUE(distinct.count(0)) << name << "'s mouth never closes";
        ++spoken;
    }
    // An empty voice list would run through the loop above without a single check.
    EXPECT_GE(spoken, 1u);

    // The sounds that a character says are speech too, with a mouth to move.
    for (const char* name : {"QQPT070.afc", "What would.afc", "YEDI108.afc"}) {
        uint32_t frames = 0;
        std::vector<uint8_t> lips;
        ASSERT_TRUE(ReadCompressedSound(Load(kSound, name), frames, lips)) << name;
        std::set<uint8_t> distinct(lips.begin(), lips.end());
        EXPECT_GT(frames / 22050.0, 1.0) << name;
        EXPECT_GT(distinct.size(), 4u) << name << " is not speech";
    }
}

// The effects were plain tones that started and stopped at one strength: each is now
// struck (or swells) and dies away, and is more than one plain tone (noise or partials
// under it), so that what repeats one period on is not the same wave. A hum that loops
// without a break (an engine, a conveyor) need not die away, but is no plain tone either.
void ExpectShapedEffect(const std::vector<int16_t>& samples, bool diesAway)
{
    constexpr size_t kWindow = 220;       // 10 ms
    constexpr size_t kLongestShift = 330; // 15 ms
    // More than 330 + 440 = 770 samples. This keeps the subtraction for the start of the
    // comparison from wrapping below zero, and the furthest sample read, 439 + 330 past that
    // start, inside the sound.
    ASSERT_GT(samples.size(), kLongestShift + 2 * kWindow);
    // The root mean square of one window. The caller must leave a full window of samples after the
    // start.
    auto loudness = [&](size_t from) {
        double sum = 0;
        for (size_t i = from; i < from + kWindow; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        return std::sqrt(sum / kWindow);
    };
    size_t loudest = 0;
    // The windows overlap by half, so a short stroke that falls across the edge of one lies well
    // inside the next.
    for (size_t at = 0; at + kWindow <= samples.size(); at += kWindow / 2)
        if (loudness(at) > loudness(loudest))
            loudest = at;
    // Dies away: the last 10 ms at least 12 dB below the loudest.
    if (diesAway) {
        // A quarter of the amplitude is 12 dB less. A wholly silent sound fails here too, as 0 is
        // not less than 0.
        EXPECT_LT(loudness(samples.size() - kWindow), loudness(loudest) / 4) << "does not die away";
    }
    // Not one plain tone: over the loudest 20 ms, no shift of 0.5 to 15 ms gives the
    // same wave back (a tone, however it glides, comes back within two or three per cent).
    double best = 0;
    // When the loudest place lies close to the end, the start is moved back so that both the 20 ms
    // and the longest shift still fit.
    const size_t from = std::min(loudest, samples.size() - kLongestShift - 2 * kWindow);
    // A shift of 11 samples is 0.5 ms. A tone of 441 Hz repeats after 50 samples and is caught at
    // that shift; one of 2205 Hz repeats after 10 and is caught at 20, a multiple of its period.
    for (size_t lag = 11; lag <= kLongestShift; ++lag) {
        double both = 0, first = 0, second = 0;
        for (size_t i = from; i < from + 2 * kWindow; ++i) {
            both += static_cast<double>(samples[i]) * samples[i + lag];
            first += static_cast<double>(samples[i]) * samples[i];
            second += static_cast<double>(samples[i + lag]) * samples[i + lag];
        }
        // Dividing by the strength of both stretches makes the score depend on the shape of the
        // wave and not on its loudness: 1 means the same wave, however much it has faded. The
        // added 1 avoids a division by zero in silence.
        best = std::max(best, both / std::sqrt(first * second + 1));
    }
    EXPECT_LT(best, 0.97) << "a plain tone";
}

TEST_F(ContentPackTest, TheInterfaceEffectsAreShapedNotPlainTones)
{
    const char* effects[] = {"UI_Click.afc",     "UI_Rollover.afc",    "UI_Confirm.afc",     "UI_Cancel.afc",
                             "UI_No.afc",        "UI_SwitchOn.afc",    "UI_SwitchMiddle.afc", "UI_SwitchOff.afc",
                             "UI_PanelOpen.afc", "ui_datapadOpen.afc", "ui_datapadClose.afc", "ui_keystroke_01.afc",
                             "hub_fadeIn_01.afc", "hub_fadeout_01.afc", "ui_incrementCredits_01.afc"};
    for (const char* name : effects) {
        SCOPED_TRACE(name);
        // None of these is a loop, so all of them must die away.
        ExpectShapedEffect(DecodedSound(name), true);
    }
}

// Every effect of the games' own sound lists, read from the manifests so that a new one
// is checked too (the tunes are music and the spoken lines speech: neither is here).
TEST_F(ContentPackTest, TheGamesEffectsAreShapedNotPlainTones)
{
    // The run has to set this variable; the content folder is looked for beside the folder it
    // names.
    const char* source = std::getenv("ZM_TEST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // Manifests passed over by name; those of the tunes are known by the music- at the start of
    // theirs.
    const std::set<std::string> notGames = {"interface.txt", "hub.txt", "title.txt"};
    // Excused from dying away, but still not allowed to be a plain tone. A new looping sound must
    // be added here, or it will be asked to fade out.
    const std::set<std::string> hums = {"asteroid_engine_lp_A.afc", "asteroid_engine_lp_B.afc",
                                        "asteroid_engine_lp_C.afc", "shop_conveyor_lp.afc",
                                        "hangar_rotateShip_lp_02.afc"};
    size_t checked = 0;
    for (const auto& manifest : std::filesystem::directory_iterator(std::filesystem::path(source) / ".." / "content" / "sounds")) {
        const std::string list = manifest.path().filename().string();
        if (notGames.count(list) || list.rfind("music-", 0) == 0)
            continue;
        std::ifstream in(manifest.path());
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string kind, name;
            // Only the first two words count. On a blank line both stay empty, so it is skipped
            // like a line of any other kind.
            words >> kind >> name;
            if (kind != "sound")
                continue;
            SCOPED_TRACE(list + ": " + name);
            ExpectShapedEffect(DecodedSound(name.c_str()), hums.count(name) == 0);
            ++checked;
        }
    }
    // Guards against a change in the manifests' format, which would leave the loop with nothing to
    // check and the test passing.
    EXPECT_GT(checked, 100u);
}

TEST_F(ContentPackTest, TheDialogLayoutsHoldTheirCaptionItemsOnTheBoard)
{
    const std::vector<std::string> fonts = Entries(Load(kStrList, "FontNames.str"));
    // The layouts with the item numbers they must hold, in the order in which they stand in the
    // file.
    const struct {
        const char* name;
        std::vector<uint32_t> ids;
    } layouts[] = {
        {"SingleCaption.txt", {3}},
        {"TS_Status.txt", {3, 4}},
    };
    // Both rectangles are in the container's coordinates. Those of the items are relative to the
    // container and are moved before they are compared.
    const Rect board(100, 80, 540, 380);
    const Rect buttonStrip(110, 318, 530, 366);
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::vector<uint8_t> text = Load(MakeTypeCode("ITM#"), layout.name);
        ASSERT_FALSE(text.empty());
        Tokenizer tokens(reinterpret_cast<const char*>(text.data()), static_cast<uint32_t>(text.size()));
        Rect container;
        // From here on the order of the reads is the format of the layout: the container first,
        // then for each item its number, creator, rectangle, text, font, justification and colour.
        // Leaving one out would shift all that follow.
        ASSERT_EQ(tokens.ReadRect(container), 0);
        EXPECT_EQ(container, board) << "the layout covers the dialog's board";
        std::vector<uint32_t> ids;
        uint32_t id = 0;
        // The loop ends when no further number can be read. A damaged item number ends it as well,
        // and then the comparison of the numbers at the end fails.
        while (tokens.ReadUInt32(id) == 0) {
            String creator, words;
            Rect rect;
            uint32_t font = 0;
            uint16_t justification = 0;
            uint8_t colour = 0;
            ASSERT_EQ(tokens.ReadString(creator), 0);
            EXPECT_STREQ(creator.CStr(), "Caption");
            ASSERT_EQ(tokens.ReadRect(rect), 0);
            ASSERT_EQ(tokens.ReadString(words), 0);
            ASSERT_EQ(tokens.ReadUInt32(font), 0);
            ASSERT_EQ(tokens.ReadUInt16(justification), 0);
            ASSERT_EQ(tokens.ReadUInt8(colour), 0);
            // With the container at 100, 80, an item whose left is 20 and top is 30 comes to lie
            // at 120, 110.
            rect.Offset(container.left, container.top);
            Rect inside;
            // The common part of two rectangles equals the first only when that one lies wholly
            // inside the other; a mere overlap is not enough.
            EXPECT_TRUE(IntersectRects(rect, board, inside) && inside == rect) << "item " << id << " on the board";
            EXPECT_FALSE(RectsOverlap(rect, buttonStrip)) << "item " << id << " clear of the buttons";
            ASSERT_LT(font, fonts.size());
            EXPECT_TRUE(loader.Exists(kFont, fonts[font].c_str())) << "font " << font;
            EXPECT_EQ(colour, 9) << "the caption colour of colour table 1";
            ids.push_back(id);
        }
        // Compares number, order and count at once, so an extra, missing or swapped item is found.
        EXPECT_EQ(ids, layout.ids);
    }
}

TEST_F(ContentPackTest, TransitionMasksAreFullScreenMixValuesThatEndOnTheNewScreen)
{
    for (const char* name : {"TR_IrisOut.amc", "TR_IrisIn.amc"}) {
        SCOPED_TRACE(name);
        std::vector<Decoded> frames = Frames(kAnmc, name);
        ASSERT_GE(frames.size(), 2u);
        for (size_t f = 0; f < frames.size(); ++f) {
            const IndexedPicture& p = frames[f].picture;
            ASSERT_EQ(p.width, 640u);
            ASSERT_EQ(p.height, 480u);
            auto [low, high] = std::minmax_element(p.pixels.begin(), p.pixels.end());
            // Since DecodeImage leaves 0 where no span reaches, the lower bound of 1 also proves
            // that the mask covers the whole screen.
            EXPECT_GE(*low, 1) << "frame " << f;
            EXPECT_LE(*high, 33) << "frame " << f;
            if (f > 0) {
                // Only neighbours are compared: a repeated frame would make the transition stand
                // still for a moment.
                EXPECT_NE(p.pixels, frames[f - 1].picture.pixels) << "frame " << f << " repeats the one before";
            }
        }
        const std::vector<uint8_t>& last = frames.back().picture.pixels;
        // 33 stands for the new screen alone, so nothing of the old one may be left when the
        // transition ends.
        EXPECT_TRUE(std::all_of(last.begin(), last.end(), [](uint8_t v) { return v == 33; }));
    }
    // The iris opens the new screen in the middle first, and closes the old one onto it.
    auto middle = [](const Decoded& d) { return d.picture.At(320, 240); };
    auto corner = [](const Decoded& d) { return d.picture.At(0, 0); };
    // The loop above has already made sure that both animations have at least two frames, so the
    // first can be taken without asking.
    std::vector<Decoded> out = Frames(kAnmc, "TR_IrisOut.amc");
    EXPECT_GT(middle(out[0]), corner(out[0]));
    std::vector<Decoded> in = Frames(kAnmc, "TR_IrisIn.amc");
    // Less than the corner plus 1 means not greater than the corner: a first frame that is still
    // even all over passes.
    EXPECT_LT(middle(in[0]), corner(in[0]) + 1);
}

TEST_F(ContentPackTest, ButtonsHaveFourDifferentFramesWithOneHitArea)
{
    for (const char* name : {"UI_GenericButton.amc", "UI_GenericCancelBtn.amc"}) {
        SCOPED_TRACE(name);
        std::vector<Decoded> frames = Frames(kAnmc, name);
        ASSERT_EQ(frames.size(), 4u);
        for (size_t f = 0; f < 4; ++f) {
            // The comparison of the shapes below takes index 0 as outside the button, which holds
            // only when this flag is set.
            EXPECT_EQ(frames[f].header.drawFlags & 1, 1) << "index 0 is transparent";
            // Compares the four frames in pairs, six in all, so each state of the button can be
            // told from any other.
            for (size_t g = f + 1; g < 4; ++g)
                EXPECT_NE(frames[f].picture.pixels, frames[g].picture.pixels) << f << " and " << g;
            // Must come before the loop over the pixels, which uses one index for both frames.
            ASSERT_EQ(frames[f].picture.pixels.size(), frames[0].picture.pixels.size());
            // Colours may differ, but a pixel drawn in one frame must be drawn in all. Otherwise a
            // button that changes its frame under the pointer could lose the pointer by it. ASSERT
            // stops at the first wrong pixel instead of reporting thousands.
            for (size_t i = 0; i < frames[0].picture.pixels.size(); ++i)
                ASSERT_EQ(frames[f].picture.pixels[i] != 0, frames[0].picture.pixels[i] != 0) << "pixel " << i;
        }
    }
}

TEST_F(ContentPackTest, TheOptionsAndTheCreditsFindWhatTheyLoad)
{
    const struct {
        TypeCode type;
        const char* name;
    } wanted[] = {
        {kStrList, "CR_FileList.str"}, {kAnmc, "PT_ZU_idle.amc"}, {kPalx, "PT_ZU_idle.ACT"},
        {kPalx, "UI_Back.act"}, {kSound, "QQPT070.afc"}, {kSound, "What would.afc"}, {kSound, "MU_Credits.afc"},
        {MakeTypeCode("ITM#"), "Options.txt"}, {kBmpc, "OP_Background.bmc"}, {kBmpc, "OP_Options_BG.bmc"},
        {kBmpc, "OP_H_Slide_Empty.bmc"}, {kBmpc, "OP_H_Slide_Full.bmc"}, {kBmpc, "UI_MovieQ_Sel.bmc"},
        {kPalx, "UI_MovieQ_Sel.act"}, {kSound, "holo_creatureDisappear_02.afc"}, {kSound, "YEDI108.afc"},
    };
    for (const auto& w : wanted)
        EXPECT_TRUE(loader.Exists(w.type, w.name)) << TypeCodeText(w.type).data() << " " << w.name;
    for (const char* name : {"OP_Background.act", "OP_Tabs.act", "OP_PrintSubYesNo.act", "OP_PrintSubSwitch.act",
                             "OP_Slider.act", "OP_OK.act", "OP_Cancel.act", "OP_Options_BG.act", "OP_Easy.act",
                             "OP_EasySwitch.act", "OP_Medium.act", "OP_MediumSwitch.act", "OP_Hard.act",
                             "OP_HardSwitch.act", "OP_ArrowDownUP.act", "OP_MovieQ.act", "OP_Activity_Digits.act",
                             "OP_Activity_Dice.act", "OP_Activity_Holo.act", "OP_Activity_Skeevs.act"})
        EXPECT_TRUE(loader.Exists(kPalx, name)) << name;
    // Frames decodes the animation, so a wrong count, a damaged block and a missing entry all show
    // here; there is no need to ask Exists first.
    for (const char* name : {"OP_options.amc", "OP_Digits.amc", "OP_Holo.amc", "OP_Dice.amc", "OP_Skeevs.amc",
                             "OP_MovieQ.amc", "OP_OK.amc", "OP_Cancel.amc", "OP_PrintNo.amc", "OP_PrintYes.amc",
                             "OP_SubtitleNo.amc", "OP_SubtitleYes.amc", "OP_ArrowUp.amc", "OP_ArrowDown.amc",
                             "OP_Slider.amc", "OP_Easy.amc", "OP_Medium.amc", "OP_Hard.amc"})
        EXPECT_EQ(Frames(kAnmc, name).size(), 4u) << name;
    for (const char* name : {"OP_PrintSubSwitch.amc", "OP_EasySwitch.amc", "OP_MediumSwitch.amc", "OP_HardSwitch.amc"})
        EXPECT_EQ(Frames(kAnmc, name).size(), 8u) << name << ": a switch has eight frames";
    for (const char* name : {"OP_Activity_Digits.bmc", "OP_Activity_Holo.bmc", "OP_Activity_Dice.bmc",
                             "OP_Activity_Skeevs.bmc"})
        EXPECT_TRUE(loader.Exists(kBmpc, name)) << name;

    // Every page of the roll is there; the fonts of the three line styles are named.
    const std::vector<std::string> pages = Entries(Load(kStrList, "CR_FileList.str"));
    EXPECT_GE(pages.size(), 13u) << "long enough for the character to appear";
    // The list of pages holds names of further string lists. Each must load and have at least one
    // line.
    for (const std::string& page : pages)
        EXPECT_FALSE(Entries(Load(kStrList, page)).empty()) << page;
    const std::vector<std::string> fonts = Entries(Load(kStrList, "FontNames.str"));
    // Makes the places 62 to 64, read next, certain to exist.
    ASSERT_GT(fonts.size(), 64u);
    for (size_t id = 62; id <= 64; ++id)
        EXPECT_TRUE(loader.Exists(kFont, fonts[id].c_str())) << id;
}

// One PNG of every picture and animation frame of the pack, decoded from the archives,
// in <build>/test-output/ContentSheet.png.
// The credits name the project and the free software, fonts and voices the game is built
// on, each with its licence.
TEST_F(ContentPackTest, TheCreditsNameWhatTheGameIsBuiltOnWithItsLicence)
{
    // All pages are joined into one text, with a line end after each line, so that the search
    // below can tell where a line stops.
    std::string credits;
    for (const std::string& page : Entries(Load(kStrList, "CR_FileList.str")))
        for (const std::string& line : Entries(Load(kStrList, page)))
            credits += line + "\n";
    const char* const named[][2] = {
        {"SDL2", "zlib licence"},    {"Qt 6", "LGPL 3"},          {"cairo", "LGPL 2.1"},
        {"FreeType", "FreeType licence"}, {"DejaVu", "Bitstream Vera licence"}, {"espeak-ng", "GPL 3"},
        {"FluidSynth", "LGPL 2.1"},  {"FluidR3", "MIT licence"},  {"libpng", "libpng licence"},
    };
    for (const auto& [what, licence] : named) {
        // Takes the first place where the name occurs. The licence must follow it on that same
        // line; one that stands on the next line, or before the name, does not count.
        const size_t at = credits.find(what);
        ASSERT_NE(at, std::string::npos) << what;
        const size_t end = credits.find('\n', at);
        EXPECT_NE(credits.substr(at, end - at).find(licence), std::string::npos) << what << " without " << licence;
    }
    EXPECT_NE(credits.find("Zelbrin Math project"), std::string::npos);
}

// A character's mouth frames come first in its animation (columns x rows, 3 x 3 unless
// the manifest says otherwise, and a closed one before them with closed=1); a sequence that is not lip-sync may show one of them at
// most, so that a mouth moves only while its character speaks.
TEST_F(ContentPackTest, MouthsMoveOnlyWhileTheirCharacterSpeaks)
{
    const char* source = std::getenv("ZM_TEST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // For each animation, how many of its first frames are mouths. Filled from the manifests and
    // then held against the sequences in the pack.
    std::map<std::string, int> mouthFrames;
    for (const auto& manifest : std::filesystem::directory_iterator(std::filesystem::path(source) / ".." / "content" / "art")) {
        std::ifstream in(manifest.path());
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string kind, name;
            words >> kind >> name;
            if (kind != "character")
                continue;
            // The values for a character whose line says nothing more: 3 * 3 + 0 = 9 mouth frames.
            // With mouths=4x2 and closed=1 it is 4 * 2 + 1 = 9, and with part=body it is 1,
            // whatever else is given.
            int columns = 3, rows = 3, closed = 0;
            bool body = false;
            for (std::string word; words >> word;) {
                // The prefix is 7 characters long, so the numbers start at offset 7. If they
                // cannot be read, the defaults stay.
                if (word.rfind("mouths=", 0) == 0)
                    std::sscanf(word.c_str() + 7, "%dx%d", &columns, &rows);
                // Once seen, the word keeps its effect: later words on the line leave the value as
                // it is. The same holds for part=body below, so the order of the words does not
                // matter.
                closed = word == "closed=1" ? 1 : closed;
                body = body || word == "part=body";
            }
            // A body without a face has one standing frame; a closed mouth may come first.
            mouthFrames[name] = body ? 1 : columns * rows + closed;
        }
    }
    // Without any character the loop below would skip all sequences and prove nothing.
    ASSERT_FALSE(mouthFrames.empty());
    size_t checked = 0;
    for (const Entry& e : entries) {
        // The archives list this type in upper case, so the code is raised to that form before it
        // is compared.
        if (e.type != UpperTypeCode(MakeTypeCode("ANMd")))
            continue;
        std::vector<uint8_t> bytes = Load(e.type, e.name);
        const std::string text(bytes.begin(), bytes.end());
        // "<animation>", "<sound>", frames and ranges a>b, -1, "<mode>",
        const size_t open = text.find('"'), close = text.find('"', open + 1);
        ASSERT_NE(close, std::string::npos) << e.name;
        const std::string animation = text.substr(open + 1, close - open - 1);
        // Sequences of animations that are not a character's have no mouth frames and are passed
        // over.
        const auto character = mouthFrames.find(animation);
        if (character == mouthFrames.end())
            continue;
        std::set<int> mouths;
        // Finds the opening quote of the second text and then the next comma after it, which puts
        // the start at the frames. From \"A\", \"B\", 3>5, 7, -1, the fields are 3>5, 7 and -1,
        // and the frames 3, 4, 5 and 7.
        std::istringstream fields(text.substr(text.find(',', text.find('"', close + 1) + 1) + 1));
        for (std::string field; std::getline(fields, field, ',');) {
            int first = 0, last = 0;
            // Gives 2 for a range and 1 for a single frame. The -1 that closes the frames, or a
            // field that is no number, ends the loop.
            const int read = std::sscanf(field.c_str(), " %d>%d", &first, &last);
            if (read < 1 || first < 0)
                break;
            if (read == 1)
                last = first;
            // A range may run backwards, as in 5>3, so its ends are put in order first.
            for (int f = std::min(first, last); f <= std::max(first, last); ++f)
                if (f < character->second)
                    mouths.insert(f);
        }
        // A set counts a mouth once however often it is shown. With 9 mouth frames the sequence 4,
        // 12>15, 4 shows one and passes; 3>5 shows three and fails.
        EXPECT_LE(mouths.size(), 1u) << e.name << " moves " << animation << "'s mouth";
        ++checked;
    }
    // At least three sequences must really have been compared, so that a change of format or of
    // names cannot empty the test.
    EXPECT_GE(checked, 3u);
}

// The options describe each activity as it is played.
TEST_F(ContentPackTest, TheDiceGamesDescriptionDescribesTheDiceGame)
{
    const std::vector<std::string> strings = Entries(Load(kStrList, "Pimsy.str"));
    ASSERT_GT(strings.size(), 138u);
    EXPECT_NE(strings[138].find("dice"), std::string::npos);
    // Searches for the letters anywhere, so a word that merely contains them, such as trace, would
    // fail as well.
    EXPECT_EQ(strings[138].find("race"), std::string::npos) << strings[138];
}

TEST_F(ContentPackTest, WritesAContactSheetOfEveryPicture)
{
    // Holds the colour bytes themselves, under the same checksum that a picture's header carries.
    std::map<uint32_t, std::vector<uint8_t>> palettes;  // by checksum
    for (const Entry& e : entries) {
        if (e.type != kPalx)
            continue;
        std::vector<uint8_t> block = Load(e.type, e.name);
        std::vector<ColorEntry> colors;
        // Takes whole entries of 4 bytes only; a remainder at the end is left out.
        for (size_t i = 0; i + 3 < block.size(); i += 4)
            colors.push_back({block[i], block[i + 1], block[i + 2], 0});
        palettes[PaletteChecksum(colors.data(), colors.size())] = block;
    }
    // A picture already made smaller and coloured, with its caption, ready to be placed on a page.
    struct Cell {
        std::string name;
        std::vector<platform::CanvasPixel> pixels;
        int width;
        int height;
    };
    std::vector<Cell> cells;
    const int kCell = 160;
    // Long animations show frames spread over their length, so the sheet stays within
    // the size a picture can have.
    const size_t kFramesShown = 8;
    for (const Entry& e : entries) {
        if (e.type != kBmpc && e.type != kAnmc)
            continue;
        std::vector<Decoded> frames = Frames(e.type, e.name);
        const size_t shown = std::min(frames.size(), kFramesShown);
        for (size_t s = 0; s < shown; ++s) {
            // Spreads the shown frames evenly. Of 20 frames it takes 0, 2, 5, 7, 10, 12, 15 and
            // 17; with 8 or fewer, each one. Without frames the loop does not run, so there is no
            // division by zero.
            const size_t f = s * frames.size() / shown;
            const Decoded& d = frames[f];
            auto found = palettes.find(d.header.paletteCrc);
            // Rounded up, so that the larger side fits the cell. A picture of 640 x 480 gets the
            // step 4 and becomes 160 x 120; one of 161 pixels gets the step 2. Small pictures keep
            // their size.
            int step = static_cast<int>(std::max((d.picture.width + kCell - 1) / kCell, (d.picture.height + kCell - 1) / kCell));
            step = std::max(step, 1);
            Cell cell{e.name + (frames.size() > 1 ? " #" + std::to_string(f) : ""), {},
                      static_cast<int>(d.picture.width) / step, static_cast<int>(d.picture.height) / step};
            for (int y = 0; y < cell.height; ++y) {
                for (int x = 0; x < cell.width; ++x) {
                    // Takes one pixel out of each square of step x step and mixes nothing, because
                    // an average of indexes would be a meaningless colour.
                    uint8_t v = d.picture.At(static_cast<uint32_t>(x * step), static_cast<uint32_t>(y * step));
                    platform::CanvasPixel p;
                    if (found == palettes.end()) {  // mix values as greys
                        // The highest mix value, 33, gives 33 * 7 = 231, which still fits a byte.
                        // A picture whose colour table is not found is shown this way too.
                        p = {static_cast<uint8_t>(v * 7), static_cast<uint8_t>(v * 7), static_cast<uint8_t>(v * 7), 255};
                    } else if (v != 0 || !(d.header.drawFlags & 1)) {
                        p = {found->second[4 * v], found->second[4 * v + 1], found->second[4 * v + 2], 255};
                    }
                    cell.pixels.push_back(p);
                }
            }
            cells.push_back(std::move(cell));
        }
    }
    ASSERT_FALSE(cells.empty());
    // The 16 pixels below the picture are for its caption.
    const int cellHeight = kCell + 16;
    const int columns = 16;
    // A picture is at most 32767 pixels high: the sheet goes on over further pages.
    const int rowsPerPage = 32000 / (cellHeight + 8);
    // With the sizes above a page has 32000 / 184 = 173 rows of 16, that is 2768 cells, and is 173
    // * 184 + 8 = 31840 pixels high.
    const size_t cellsPerPage = static_cast<size_t>(rowsPerPage * columns);
    std::filesystem::path folder = std::filesystem::path(archives->GetSourcePath().CStr()) / "test-output";
    // Does nothing when the folder is already there, so the test can be run again; the sheets are
    // written under the same names.
    std::filesystem::create_directories(folder);
    std::filesystem::path file;
    for (size_t first = 0; first < cells.size(); first += cellsPerPage) {
        const size_t count = std::min(cellsPerPage, cells.size() - first);
        // Rounded up, so that a row that is only partly filled still gets its place: 17 cells need
        // 2 rows.
        const int rows = static_cast<int>((count + columns - 1) / columns);
        platform::Canvas sheet(columns * (kCell + 8) + 8, rows * (cellHeight + 8) + 8);
        sheet.MoveTo(0, 0);
        // The background goes on first, since what is drawn later covers what was drawn before.
        sheet.RoundedRect(0, 0, sheet.Width(), sheet.Height(), 0);
        sheet.SetColor({0.85, 0.85, 0.8, 1});
        sheet.Fill();
        for (size_t i = 0; i < count; ++i) {
            // Cell 17 is the second of the second row: x = 8 + 1 * 168 = 176 and y = 8 + 1 * 184 =
            // 192.
            int x = 8 + static_cast<int>(i % columns) * (kCell + 8);
            int y = 8 + static_cast<int>(i / columns) * (cellHeight + 8);
            // A checkerboard shows what is transparent.
            for (int cy = 0; cy < kCell; cy += 8) {
                for (int cx = 0; cx < kCell; cx += 8) {
                    sheet.RoundedRect(x + cx, y + cy, 8, 8, 0);
                    // The sum of both steps changes by one from each square to its neighbour, so
                    // light and dark alternate in both directions.
                    double shade = ((cx + cy) / 8) % 2 ? 0.7 : 0.95;
                    sheet.SetColor({shade, shade, shade, 1});
                    sheet.Fill();
                }
            }
            const Cell& c = cells[first + i];
            // Centred in the cell and drawn after the checkerboard, which therefore shows only
            // where the picture lets it through.
            sheet.DrawPixels(x + (kCell - c.width) / 2, y + (kCell - c.height) / 2, c.width, c.height, c.pixels.data());
            sheet.SetColor({0.1, 0.1, 0.15, 1});
            sheet.Text(x + kCell / 2.0, y + kCell + 12, c.name, 9, false, true);
        }
        const size_t page = first / cellsPerPage;
        // The first page keeps the plain name, and the second is ContentSheet-2.png, so the
        // numbers count pages from 1.
        const std::filesystem::path pageFile =
            folder / (page == 0 ? std::string("ContentSheet.png") : "ContentSheet-" + std::to_string(page + 1) + ".png");
        ASSERT_TRUE(sheet.WritePng(pageFile.string())) << pageFile;
        // A rough check that a picture was really written and not just an empty file.
        EXPECT_GT(std::filesystem::file_size(pageFile), 1000u);
        if (page == 0)
            file = pageFile;
    }
    // Puts the path of the first page into the test's report, where a person can find the sheet.
    RecordProperty("ContentSheet", file.string());
}

} // namespace
