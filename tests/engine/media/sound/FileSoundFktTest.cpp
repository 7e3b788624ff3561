/*
 * Feeds made WAV and AIFF files to the sound sources and compares what they deliver with the
 * samples put in. Most tests write a file, open a source on it and drain it in requests as a
 * channel would, refilling the spent buffers between requests. Small sounds are held whole and
 * larger ones are streamed through three buffers, so several tests run both ways. Others cover
 * damaged files, sustain loops, markers that set volume and pan, and reading through the archive
 * loader. The last group compares decoded files with sox, if it is installed.
 */
#include "engine/media/sound/SoundFixtures.h"
#include "engine/core/ArchiveFixture.h"

#include "engine/core/AppServices.h"
#include "engine/core/Loader.h"
#include "engine/media/sound/AIFFSoundFkt.h"
#include "engine/media/sound/SoundFiles.h"
#include "engine/media/sound/WAVSoundFkt.h"

#include <gtest/gtest.h>

#include <utility>

#include <cstdlib>
#include <memory>
#include <string>

using namespace soundfix;

namespace {

// Streaming splits this into three pieces of 60416 bytes; a sound that fits in it is held whole
// instead.
constexpr uint32_t kGameBufferBytes = 181248;
constexpr TypeCode kSoun = MakeTypeCode("SOUN");

class FileSoundFktTest : public TempFolderTest {
protected:
    FileSoundFktTest() : TempFolderTest("zm-sound-") {}

    template <class Sound>
    std::unique_ptr<Sound> OpenFile(const std::string& bytes, uint32_t bufferBytes = kGameBufferBytes)
    {
        // Each call writes the same file name, so a second sound in one test replaces the file of
        // the first; a streamed sound has to be finished with before that.
        WriteBytes("sound", bytes);
        auto sound = std::make_unique<Sound>(1, kSoun, "sound", bufferBytes);
        sound->SetFilePath(PathOf("sound").c_str());
        // The path has to be set before opening. The result is not checked here, because some
        // tests open bad files on purpose; callers look at OpenResult themselves.
        sound->Open();
        return sound;
    }
};

// Everything the sound delivers in requests of the size, as a channel takes it.
std::string FillAll(SoundFkt& sound, uint32_t request, uint32_t limit = 1u << 24)
{
    std::string out;
    std::string piece(request, '\0');
    // The limit ends the loop for a sound that repeats for ever. It is tested between requests, so
    // the output can pass it by less than one request.
    while (!sound.IsAtEnd() && out.size() < limit) {
        // Goes in as the space available and comes back as the bytes delivered, so it has to be
        // set again for each request.
        uint32_t bytes = request;
        sound.FillBuffer(reinterpret_cast<uint8_t*>(piece.data()), &bytes, nullptr, nullptr);
        out.append(piece, 0, bytes);
        // Streamed sounds read their next pieces here, not in the fill; without this call they
        // would run dry after the buffers read at opening.
        sound.RefillSpentBuffers();
    }
    return out;
}

struct SizeCase {
    uint32_t bytes;
    // Whether the sound fits the game buffer: 100000 bytes do, 1000000 do not.
    bool heldWhole;
};

TEST_F(FileSoundFktTest, SmallSoundIsHeldWholeAndLargeOneReadInPieces)
{
    for (SizeCase c : {SizeCase{100000, true}, SizeCase{1000000, false}}) {
        SCOPED_TRACE(c.bytes);
        std::string data = Pattern(c.bytes);
        auto sound = OpenFile<WAVSoundFkt>(MakeWav({}, data));
        ASSERT_EQ(sound->OpenResult(), 0);
        EXPECT_EQ(sound->IsHeldWhole(), c.heldWhole);
        EXPECT_EQ(sound->Frames(), c.bytes / 2);
        if (c.heldWhole) {
            // The one buffer is as large as the data, not as the limit, and the file is closed
            // since nothing is left to read.
            EXPECT_EQ(sound->Buffer(0).capacity, c.bytes);
            EXPECT_FALSE(sound->IsEntryOpen());
        } else {
            // A third of the buffer memory: 181248 / 3 = 60416. Opening fills all three pieces,
            // and the file stays open for the remaining 818752 bytes.
            EXPECT_EQ(sound->PieceBytes(), 60416u);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(sound->Buffer(i).held, 60416u);
            EXPECT_TRUE(sound->IsEntryOpen());
        }
        // Half a game channel buffer at a time, as the refill asks.
        EXPECT_EQ(FillAll(*sound, 45056), data);
        // A seek in a sound held whole only moves within its one buffer.
        sound->SeekToFrame(1000);
        // Frame 1000 is byte 2000 at two bytes a frame. The sound had already been played to its
        // end, so the seek also has to take back the end state.
        EXPECT_EQ(FillAll(*sound, 45056), data.substr(2000));
    }
}

TEST_F(FileSoundFktTest, TheLastTwoReadsBeforeTheEndAreEven)
{
    std::string data = Pattern(1000000);
    auto sound = OpenFile<WAVSoundFkt>(MakeWav({}, data));
    sound->SeekToFrame((1000000 - 100000) / 2);
    // 100000 bytes are left, more than one piece. A full piece would leave only 39584 for the last
    // read, so the rest is halved, and the third buffer has nothing to hold.
    EXPECT_EQ(sound->Buffer(0).held, 50000u);
    EXPECT_EQ(sound->Buffer(1).held, 50000u);
    EXPECT_EQ(sound->Buffer(2).held, 0u);
    EXPECT_EQ(FillAll(*sound, 45056), data.substr(900000));
}

TEST_F(FileSoundFktTest, WavFindsDataAfterAnOddSizedChunk)
{
    std::string data = Pattern(3000);
    WavSpec spec;
    // RIFF chunks start at even offsets, so a walk that steps by the bare size of 13 would miss
    // the next header by one byte.
    spec.oddChunkBytes = 13;
    auto sound = OpenFile<WAVSoundFkt>(MakeWav(spec, data));
    ASSERT_EQ(sound->OpenResult(), 0);
    EXPECT_EQ(FillAll(*sound, 1024), data);
}

struct BadWavCase {
    // Names the case in the trace of a failure.
    const char* what;
    std::string bytes;
    ErrorCode error;
};

TEST_F(FileSoundFktTest, BadWavFilesAreRefused)
{
    WavSpec adpcm;
    adpcm.formatTag = 2;
    WavSpec noData;
    noData.withData = false;
    noData.oddChunkBytes = 13;
    std::string wrongForm = MakeWav({}, Pattern(100));
    // The form type stands at byte 8, after "RIFF" and the size.
    wrongForm.replace(8, 4, "WAVX");
    WavSpec zeroChannels;
    zeroChannels.channels = 0;
    const BadWavCase cases[] = {
        {"compressed format", MakeWav(adpcm, Pattern(100)), kErrBadFormat},
        {"another form", wrongForm, kErrBadFormat},
        {"no channels", MakeWav(zeroChannels, Pattern(100)), kErrBadFormat},
        // The chunk walk once went on for ever when the file ended before "data".
        {"ends before data", MakeWav(noData, ""), kErrShortTransfer},
        {"cut inside fmt", MakeWav({}, "").substr(0, 30), kErrShortTransfer},
    };
    for (const BadWavCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto sound = OpenFile<WAVSoundFkt>(c.bytes);
        // A bad format and a file that ends too soon have different errors, so each case names the
        // one it expects.
        EXPECT_EQ(sound->OpenResult(), c.error);
        uint8_t out[64];
        // Starts at 64, so the 0 checked below proves that a refused sound writes the count back.
        // Together with IsAtEnd this lets a loop such as FillAll end on a sound that failed to
        // open.
        uint32_t bytes = sizeof out;
        EXPECT_FALSE(sound->FillBuffer(out, &bytes, nullptr, nullptr));
        EXPECT_EQ(bytes, 0u);
        EXPECT_TRUE(sound->IsAtEnd());
    }
}

TEST_F(FileSoundFktTest, WavDataLongerThanTheFileIsCutToIt)
{
    std::string file = MakeWav({}, Pattern(1000));
    auto sound = OpenFile<WAVSoundFkt>(file.substr(0, file.size() - 101));
    ASSERT_EQ(sound->OpenResult(), 0);
    // 1000 - 101 = 899 bytes are left; the odd byte is half a frame and is dropped, which leaves
    // 898 bytes or 449 frames.
    EXPECT_EQ(sound->Frames(), 449u);
    EXPECT_EQ(FillAll(*sound, 256), Pattern(898));
}

// A data chunk that claims more than the file holds is a file cut short: what it holds
// plays, and the source says it is damaged. An AIFF whose SSND claimed 0x7FFFFFF0 bytes
// used to decode as a whole sound.
TEST_F(FileSoundFktTest, ADataChunkClaimingMoreThanTheFileIsDamage)
{
    auto claim = [](std::string file, const char* id, uint32_t bytes, bool bigEndian) {
        // The size field follows the four letters of the id. The id has to occur in the file, and
        // its first occurrence is taken. The file is a copy, so the caller's bytes stay as they
        // were.
        const size_t at = file.find(id) + 4;
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<char>(bytes >> (bigEndian ? 24 - 8 * i : 8 * i));
        return file;
    };
    const std::string aiff = MakeAiff({}, Pattern(1000));
    const std::string wav = MakeWav({}, Pattern(1000));
    struct Case {
        const char* what;
        SoundKind kind;
        std::string bytes;
        // Also decides what IsDamaged has to answer: true just when this is an error.
        ErrorCode decoded;
        // Bytes decoded, for damaged files too. A false size loses nothing, a cut of 100 bytes
        // leaves 900, and a cut of 101 leaves 899, of which 898 make whole frames.
        size_t wholeBytes;
    } cases[] = {
        {"whole AIFF", SoundKind::AIFF, aiff, kNoError, 1000},
        {"AIFF, SSND claiming 0x7FFFFFF0", SoundKind::AIFF, claim(aiff, "SSND", 0x7FFFFFF0, true), kErrBadFormat, 1000},
        {"AIFF cut short", SoundKind::AIFF, aiff.substr(0, aiff.size() - 100), kErrBadFormat, 900},
        {"whole WAV", SoundKind::WAV, wav, kNoError, 1000},
        {"WAV cut short", SoundKind::WAV, wav.substr(0, wav.size() - 101), kErrBadFormat, 898},
    };
    for (const Case& c : cases) {
        WriteBytes("sound", c.bytes);
        auto sound = MakeSoundSource(c.kind, 1, kSoun, "sound", kGameBufferBytes, PathOf("sound").c_str());
        std::vector<uint8_t> pcm;
        EXPECT_EQ(DecodeWholeSound(*sound, pcm), c.decoded) << c.what;
        EXPECT_EQ(sound->IsDamaged(), c.decoded != kNoError) << c.what;
        EXPECT_EQ(pcm.size(), c.wholeBytes) << c.what << ": what the file holds plays";
    }
}

TEST_F(FileSoundFktTest, AiffConvertsToTheChannelsForm)
{
    AiffSpec eight;
    eight.bits = 8;
    // AIFF stores 8-bit samples signed while the channel takes them unsigned, so 0x80 is added to
    // each: 0x00 becomes 0x80 and 0xFF becomes 0x7F.
    auto sound = OpenFile<AIFFSoundFkt>(MakeAiff(eight, std::string("\x00\x7F\x80\xFF", 4)));
    EXPECT_EQ(FillAll(*sound, 64), std::string("\x80\xFF\x00\x7F", 4));
    // AIFF stores 16-bit samples high byte first, so the bytes of each pair change places.
    auto wide = OpenFile<AIFFSoundFkt>(MakeAiff({}, std::string("\x12\x34\xAB\xCD", 4)));
    EXPECT_EQ(FillAll(*wide, 64), std::string("\x34\x12\xCD\xAB", 4));
}

// The rate once came from the exponent's low byte alone, so 16,000 Hz played at 22,050.
TEST_F(FileSoundFktTest, AiffPlaysAtTheRateOfItsHeader)
{
    // 11025 and 16000 both lie between 8192 and 16384, and 44100 and 48000 between 32768 and
    // 65536. The members of each pair have the same binary exponent, so only the mantissa tells
    // them apart.
    for (uint32_t rate : {11025u, 16000u, 22050u, 44100u, 48000u}) {
        AiffSpec spec;
        spec.rate = rate;
        auto sound = OpenFile<AIFFSoundFkt>(MakeAiff(spec, Pattern(400)));
        EXPECT_EQ(sound->Rate(), rate);
    }
}

TEST_F(FileSoundFktTest, AiffSustainLoopRepeatsUntilCleared)
{
    // 1000 frames of 16 bits; the loop runs from frame 100 to frame 300.
    std::string data = Pattern(2000);
    AiffSpec spec;
    spec.markers = {{1, 100, "Loop in"}, {2, 300, "Loop out"}};
    // The loop ends are given as marker ids, not frames; they lead to frames 100 and 300 through
    // the markers.
    spec.loopStart = 1;
    spec.loopEnd = 2;
    std::string expectedLoop;
    for (uint32_t i = 0; i < 2000; i += 2)
        expectedLoop += std::string{data[i + 1], data[i]};
    // Held whole, and streamed in pieces of 208 bytes.
    for (uint32_t bufferBytes : {kGameBufferBytes, 600u}) {
        SCOPED_TRACE(bufferBytes);
        auto sound = OpenFile<AIFFSoundFkt>(MakeAiff(spec, data), bufferBytes);
        ASSERT_EQ(sound->OpenResult(), 0);
        ASSERT_TRUE(sound->LoopFlag());
        // The loop has no count that runs out; it goes on until the flag is cleared.
        EXPECT_EQ(sound->LoopCount(), -1);
        // The sound never ends while it loops, so the limit of 4000 bytes stops the fill.
        std::string played = FillAll(*sound, 128, 4000);
        // The first pass runs from the start to frame 300, byte 600. Each repeat then adds frames
        // 100 to 300, the 400 bytes from byte 200.
        std::string expected = expectedLoop.substr(0, 600);
        while (expected.size() < played.size())
            expected += expectedLoop.substr(200, 400);
        EXPECT_EQ(played, expected.substr(0, played.size()));
        EXPECT_FALSE(sound->IsAtEnd());
        // Without the loop it runs on to its end.
        sound->SetLoopFlag(false);
        std::string rest = FillAll(*sound, 128);
        EXPECT_TRUE(sound->IsAtEnd());
        EXPECT_EQ(rest.size() % 2, 0u);
        // How much is left depends on where in the loop the flag was cleared, so the rest is
        // compared with a tail of its own length.
        EXPECT_EQ(expectedLoop.substr(2000 - rest.size()), rest);
    }
}

TEST_F(FileSoundFktTest, AiffMarksAndMarkersAtLoadAndInFills)
{
    AiffSpec spec;  // 22050 Hz: the first tenth of a second is 2205 frames
    spec.markers = {{3, 0, "VOL:50"}, {4, 2000, "PAN:-30"}, {5, 300, "Knock"}, {6, 4410, "VOL:70"}};
    auto sound = OpenFile<AIFFSoundFkt>(MakeAiff(spec, Pattern(10000)));
    ASSERT_EQ(sound->OpenResult(), 0);
    // The mark at frame 0 lies within the first tenth of a second and takes effect at opening, as
    // does the pan at frame 2000. The one at frame 4410 is too late, so the volume is not 70 yet.
    EXPECT_EQ(sound->Volume(), 50);
    // A mark changes the volume in effect, not the base volume.
    EXPECT_EQ(sound->BaseVolume(), 100);
    EXPECT_EQ(sound->Pan(), -30);
    // Marks were negated; ordinary markers keep their ids.
    int16_t value = 0;
    EXPECT_TRUE(sound->GetVolumeMark(-6, &value));
    EXPECT_EQ(value, 70);
    EXPECT_FALSE(sound->GetVolumeMark(6, &value));
    // A failed lookup still writes the value, as full volume, so the 70 from the call before does
    // not remain.
    EXPECT_EQ(value, 100);
    EXPECT_TRUE(sound->IsControlMark(-4));
    EXPECT_FALSE(sound->IsControlMark(5));
    uint32_t frame = 0;
    EXPECT_TRUE(sound->GetMarkerPosition(5, &frame));
    EXPECT_EQ(frame, 300u);
    EXPECT_TRUE(sound->GetMarkerPosition(kEndMarker, &frame));
    // The end marker is not in the file; its position is the length, 10000 bytes / 2 = 5000
    // frames.
    EXPECT_EQ(frame, 5000u);
    EXPECT_FALSE(sound->GetMarkerPosition(7, &frame));

    // The first fill reports the start, then the markers in file order, frames from
    // the span's start.
    uint8_t out[2000];
    uint32_t bytes = sizeof out;
    // Goes in as the room in hits and comes back as the number of hits written.
    int32_t count = kMaxMarkerHits;
    MarkerHit hits[kMaxMarkerHits];
    EXPECT_TRUE(sound->FillBuffer(out, &bytes, &count, hits));
    // The fill covers 2000 / 2 = 1000 frames, so it reaches the start, the mark at 0 and the
    // marker at 300, but not the marks at 2000 and 4410.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(hits[0].id, kStartMarker);
    EXPECT_EQ(hits[1].id, -3);
    EXPECT_EQ(hits[2].id, 5);
    EXPECT_EQ(hits[2].frame, 300);
}

// Every marker a fill reports lies where it lies in the sound, counted from the fill's
// start, also when the fill went on in the next read buffer before reaching it.
TEST_F(FileSoundFktTest, MarkersAndTheEndAreTimedAcrossReadBuffers)
{
    AiffSpec spec;
    spec.markers = {{5, 250, "Cue"}, {6, 1234, "Later"}};
    const std::string data = Pattern(2 * 3000);
    // The sizes differ so that fills meet the read buffers in different places: 130, 77 and 1000
    // frames at a time, the last longer than the whole buffer memory.
    for (uint32_t request : {260u, 154u, 2000u}) {
        SCOPED_TRACE(request);
        auto sound = OpenFile<AIFFSoundFkt>(MakeAiff(spec, data), 600);
        ASSERT_FALSE(sound->IsHeldWhole());
        std::vector<std::pair<int16_t, uint32_t>> heard;
        uint32_t at = 0;
        std::string piece(request, '\0');
        while (!sound->IsAtEnd()) {
            uint32_t bytes = request;
            int32_t count = kMaxMarkerHits;
            MarkerHit hits[kMaxMarkerHits];
            sound->FillBuffer(reinterpret_cast<uint8_t*>(piece.data()), &bytes, &count, hits);
            for (int32_t i = 0; i < count; ++i) {
                // Equal is allowed, because the end marker lies one past the last frame delivered.
                EXPECT_LE(static_cast<uint32_t>(hits[i].frame), bytes / 2) << "inside the delivered span";
                // Hits count from the start of their fill, so the frames delivered before are
                // added to get the place in the sound.
                heard.emplace_back(hits[i].id, at + hits[i].frame);
            }
            at += bytes / 2;
            sound->RefillSpentBuffers();
            // The sound has 3000 frames; one that runs on past its end fails here instead of
            // filling for ever.
            ASSERT_LT(at, 4000u);
        }
        // Comparing the whole list also catches a marker reported twice, as could happen where two
        // buffers or two fills meet.
        EXPECT_EQ(heard, (std::vector<std::pair<int16_t, uint32_t>>{
                             {kStartMarker, 0}, {5, 250}, {6, 1234}, {kEndMarker, 3000}}));
    }
}

TEST_F(FileSoundFktTest, AiffMarkLaterThanATenthOfASecondWaitsForPlay)
{
    AiffSpec spec;
    // 4410 frames are 0.2 seconds at 22050 Hz. The mark does not change the volume at opening, but
    // it is kept for when play reaches it.
    spec.markers = {{3, 4410, "VOL:50"}};
    auto sound = OpenFile<AIFFSoundFkt>(MakeAiff(spec, Pattern(10000)));
    EXPECT_EQ(sound->Volume(), 100);
    EXPECT_EQ(sound->GetMarkerCount(), 1);
}

class FileSoundArchiveTest : public ArchiveFolderTest {};

TEST_F(FileSoundArchiveTest, ReadsItsEntryThroughTheLoader)
{
    std::string data = Pattern(5000);
    MakeArchive("Sounds.dat", {{"SOUN", "Hello.wav", MakeWav({}, data)}, {"SOUN", "Other", "xyz"}});
    Library library(PathOf("Sounds.dat").c_str());
    Loader loader;
    ASSERT_EQ(loader.AddLibrary(library), 0);
    // No file path is set in this test, so the sounds find their entry through this shared loader,
    // which has to be in place before Open.
    GetAppServices().loader = &loader;
    {
        // The name differs from the entry's in case: the lookup has to ignore that, and GetName
        // gives the name as asked for. The inner block destroys the sounds while the loader and
        // the library are still in use.
        WAVSoundFkt sound(1, kSoun, "hello.wav", kGameBufferBytes);
        sound.Open();
        ASSERT_EQ(sound.OpenResult(), 0);
        EXPECT_STREQ(sound.GetName(), "hello.wav");
        EXPECT_EQ(FillAll(sound, 4096), data);
        WAVSoundFkt missing(2, kSoun, "Nothing.wav", kGameBufferBytes);
        missing.Open();
        EXPECT_NE(missing.OpenResult(), 0);
    }
    // The loader is local to this test, so the shared pointer is cleared before it goes; otherwise
    // later tests would find a dangling one.
    GetAppServices().loader = nullptr;
    loader.RemoveLibrary(library);
}

// Files made by sox decode to the samples sox itself reads back from them.
struct SoxCase {
    const char* extension;
    uint32_t rate;
    int bits;
    int channels;
};

class SoxSoundTest : public FileSoundFktTest, public ::testing::WithParamInterface<SoxCase> {};

TEST_P(SoxSoundTest, DecodesToTheSamplesSoxReads)
{
    if (std::system("sox --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed";
    const SoxCase& c = GetParam();
    std::string made = PathOf(std::string("made.") + c.extension);
    std::string raw = PathOf("back.raw");
    std::string make = "sox -n -r " + std::to_string(c.rate) + " -b " + std::to_string(c.bits) + " -c " +
                       std::to_string(c.channels) + " " + made + " synth 0.3 sine 300 sine 1200 vol 0.7";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // Asks sox for the form the sources deliver: 8 bits unsigned, 16 bits signed with the low byte
    // first. For AIFF that differs from what the file holds, so the conversion is checked as well.
    std::string encoding = c.bits == 8 ? "-e unsigned-integer -b 8" : "-e signed-integer -b 16 -L";
    ASSERT_EQ(std::system(("sox " + made + " -t raw " + encoding + " " + raw).c_str()), 0);
    SoundKind kind = std::string(c.extension) == "wav" ? SoundKind::WAV : SoundKind::AIFF;
    auto sound = MakeSoundSource(kind, 1, kSoun, "made", kGameBufferBytes, made.c_str());
    std::vector<uint8_t> pcm;
    // The longest case is 0.3 x 44100 frames of four bytes, 52920 bytes, so these sounds are held
    // whole and streaming is not tested here.
    ASSERT_EQ(DecodeWholeSound(*sound, pcm), 0);
    EXPECT_EQ(sound->Rate(), c.rate);
    EXPECT_EQ(sound->Channels(), c.channels);
    EXPECT_EQ(sound->Bits(), c.bits);
    std::string expected = ReadBytes("back.raw");
    // Two empty strings would compare equal, so an empty answer from sox has to stop the test.
    ASSERT_FALSE(expected.empty());
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of raw bytes.
    EXPECT_TRUE(std::string(pcm.begin(), pcm.end()) == expected);
}

std::vector<SoxCase> AllSoxCases()
{
    // Two formats, three rates, two sample sizes and two channel counts make 24 cases.
    std::vector<SoxCase> cases;
    for (const char* extension : {"wav", "aiff"})
        for (uint32_t rate : {11025u, 22050u, 44100u})
            for (int bits : {8, 16})
                for (int channels : {1, 2})
                    cases.push_back({extension, rate, bits, channels});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Formats, SoxSoundTest, ::testing::ValuesIn(AllSoxCases()),
                         [](const ::testing::TestParamInfo<SoxCase>& info) {
                             const SoxCase& c = info.param;
                             // Gives names such as wav_11025_8bit_1ch. Test names have to be
                             // unique and free of spaces, dots and dashes, so a new field in
                             // SoxCase that varies belongs in the name too.
                             return std::string(c.extension) + "_" + std::to_string(c.rate) + "_" +
                                    std::to_string(c.bits) + "bit_" + std::to_string(c.channels) + "ch";
                         });

} // namespace
