#include "engine/media/sound/SoundFixtures.h"
#include "support/TempFolderTest.h"

#include "engine/core/ByteOrder.h"
#include "engine/media/sound/QIRACodec.h"
#include "engine/media/sound/QIRAEncoder.h"
#include "engine/media/sound/QIRASoundFkt.h"
#include "engine/media/sound/SoundFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr TypeCode kSoun = MakeTypeCode("SOUN");

// Bits written most significant first, as a block stores them.
struct BitWriter {
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    void Put(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (bits % 8 == 0)
                bytes.push_back(0);
            if (value >> i & 1)
                bytes.back() |= static_cast<uint8_t>(0x80 >> (bits % 8));
            ++bits;
        }
    }
};

int16_t SampleAt(const std::vector<uint8_t>& out, size_t index)
{
    return static_cast<int16_t>(ReadLE16(&out[2 * index]));
}

struct CodeCase {
    const char* what;
    uint32_t code;     // 4 bits
    int32_t change;    // of the predictor
    int indexChange;
};

TEST(QIRACodecTest, WorkedValuesOfFourBitCodes)
{
    // A step of 100: magnitude 5 gives 100 + 25 + 12.
    EXPECT_EQ(qira::DeltaForStep(100, (5 << 3) | 4), 137);
    // Index 27 has step 97: 97 + 24 + 12.
    const int32_t delta = 97 + 24 + 12;
    const CodeCase cases[] = {
        {"0101 adds", 0b0101, delta, 2},
        {"1101 subtracts", 0b1101, -delta, 2},
        {"0000 adds nothing", 0b0000, 0, -1},
        {"1000 adds nothing", 0b1000, 0, -1},
        {"0100", 0b0100, 97 + 12, 1},
        {"0110", 0b0110, 97 + 48 + 12, 4},
    };
    QIRACodecHeader header;
    header.minSample = -2000;
    header.maxSample = 2000;
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        BitWriter w;
        w.Put(c.code, 4);
        QIRABlockEntry entry;
        entry.predictor[0] = 1000;
        entry.index[0] = 27;
        QIRABlockDecoder decoder;
        decoder.Start(w.bytes.data(), static_cast<uint32_t>(w.bytes.size()), entry, 1, header,
                      qira::WidthTable(4, 7));
        uint8_t out[2];
        decoder.Decode(out, 1, 0);
        EXPECT_EQ(decoder.State(0).predictor, std::min(1000 + c.change, 2000));
        EXPECT_EQ(decoder.State(0).index, 27 + c.indexChange);
    }
}

TEST(QIRACodecTest, EscapeTakesTheRawSampleBeyondTheLimits)
{
    QIRACodecHeader header;
    header.minSample = -1000;
    header.maxSample = 1000;
    for (uint32_t code : {0b0111u, 0b1111u}) {
        BitWriter w;
        w.Put(code, 4);
        w.Put(0x8001, 16);  // -32767
        w.Put(0b0101, 4);   // then a code that moves from there, clamped again
        QIRABlockEntry entry;
        entry.index[0] = 10;
        QIRABlockDecoder decoder;
        decoder.Start(w.bytes.data(), static_cast<uint32_t>(w.bytes.size()), entry, 1, header,
                      qira::WidthTable(4, 7));
        std::vector<uint8_t> out(4);
        decoder.Decode(out.data(), 1, 0);
        EXPECT_EQ(SampleAt(out, 0), -32767);
        EXPECT_EQ(decoder.State(0).index, 16);
        decoder.Decode(out.data() + 2, 1, 0);
        EXPECT_EQ(SampleAt(out, 1), -1000);
    }
}

TEST(QIRACodecTest, WidestCodeAtTheTopStep)
{
    BitWriter w;
    w.Put(62, 7);  // sign clear, magnitude 62
    QIRABlockEntry entry;
    entry.predictor[0] = -32768;
    entry.index[0] = 88;
    QIRABlockDecoder decoder;
    decoder.Start(w.bytes.data(), static_cast<uint32_t>(w.bytes.size()), entry, 1, QIRACodecHeader{},
                  qira::WidthTable(4, 7));
    uint8_t out[2];
    decoder.Decode(out, 1, 0);
    EXPECT_EQ(qira::Delta(88, 62), 32767 + 16383 + 8191 + 4095 + 2047);
    EXPECT_EQ(decoder.State(0).predictor, -32768 + qira::Delta(88, 62));
    EXPECT_EQ(decoder.State(0).index, 88);
}

TEST(QIRACodecTest, WidthTablesByStepIndex)
{
    const uint8_t* widths = qira::WidthTable(4, 7);
    ASSERT_NE(widths, nullptr);
    for (int i = 0; i < kQIRAStepCount; ++i)
        EXPECT_EQ(widths[i], i <= 44 ? 4 : i <= 58 ? 5 : i <= 73 ? 6 : 7) << i;
    const uint8_t* narrow = qira::WidthTable(4, 5);
    EXPECT_EQ(narrow[88], 5);
    EXPECT_EQ(qira::WidthTable(3, 7), nullptr);
    EXPECT_EQ(qira::WidthTable(4, 8), nullptr);
    EXPECT_EQ(qira::WidthTable(6, 5), nullptr);
}

TEST(QIRACodecTest, StereoChannelsKeepTheirOwnState)
{
    BitWriter w;
    w.Put(0b0100, 4);     // left at index 0: width 4, magnitude 4
    w.Put(0b0000001, 7);  // right at index 80: width 7, magnitude 1
    w.Put(0b1000, 4);     // left: nothing, index back down
    w.Put(0b1000001, 7);  // right: subtracts
    QIRABlockEntry entry;
    entry.predictor[0] = 10;
    entry.predictor[1] = -10;
    entry.index[0] = 0;
    entry.index[1] = 80;
    QIRABlockDecoder decoder;
    decoder.Start(w.bytes.data(), static_cast<uint32_t>(w.bytes.size()), entry, 2, QIRACodecHeader{},
                  qira::WidthTable(4, 7));
    std::vector<uint8_t> out(8);
    decoder.Decode(out.data(), 2, 0);
    int32_t rightDelta = qira::Delta(80, 1);
    EXPECT_EQ(rightDelta, qira::Step(80) >> 5);
    EXPECT_EQ(SampleAt(out, 0), 10 + qira::Delta(0, (4 << 3) | 4));
    EXPECT_EQ(SampleAt(out, 1), -10 + rightDelta);
    EXPECT_EQ(SampleAt(out, 2), 10 + qira::Delta(0, (4 << 3) | 4));
    // The right channel's index went down to 79 after its first code.
    EXPECT_EQ(SampleAt(out, 3), -10 + rightDelta - (qira::Step(79) >> 5));
    EXPECT_EQ(decoder.State(0).index, 0);
    EXPECT_EQ(decoder.State(1).index, 78);
}

// A test signal: two tones and a sweep, with a loud click that needs the escape.
std::vector<int16_t> TestSignal(uint32_t frames, int channels)
{
    std::vector<int16_t> samples(size_t(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i) {
        double t = i / 22050.0;
        for (int c = 0; c < channels; ++c) {
            double v = 9000 * std::sin(2 * M_PI * (220 + 110 * c) * t) + 5000 * std::sin(2 * M_PI * 1760 * t) +
                       4000 * std::sin(2 * M_PI * (100 + 2000 * t) * t);
            if (i % 5000 == 2500)
                v = c ? -30000 : 30000;
            samples[size_t(i) * channels + c] = static_cast<int16_t>(std::lround(v));
        }
    }
    return samples;
}

class QIRASoundFktTest : public TempFolderTest {
protected:
    QIRASoundFktTest() : TempFolderTest("zm-qira-") {}

    std::unique_ptr<QIRASoundFkt> Open(const QIRASource& source, uint32_t bufferBytes = 181248,
                                       const std::string& name = "sound.afc")
    {
        std::vector<uint8_t> file = EncodeQIRAFile(source);
        WriteBytes(name, std::string(file.begin(), file.end()));
        auto sound = std::make_unique<QIRASoundFkt>(1, kSoun, name.c_str(), bufferBytes);
        sound->SetFilePath(PathOf(name).c_str());
        sound->Open();
        return sound;
    }
};

std::vector<int16_t> FillAll(SoundFkt& sound, uint32_t request)
{
    std::vector<int16_t> out;
    std::vector<uint8_t> piece(request);
    while (!sound.IsAtEnd()) {
        uint32_t bytes = request;
        sound.FillBuffer(piece.data(), &bytes, nullptr, nullptr);
        for (uint32_t i = 0; i + 1 < bytes; i += 2)
            out.push_back(static_cast<int16_t>(ReadLE16(&piece[i])));
        sound.RefillSpentBuffers();
        if (bytes == 0)
            break;
    }
    return out;
}

double SignalToNoise(const std::vector<int16_t>& signal, const std::vector<int16_t>& decoded)
{
    double s = 0;
    double n = 0;
    for (size_t i = 0; i < signal.size(); ++i) {
        s += double(signal[i]) * signal[i];
        n += double(signal[i] - decoded[i]) * (signal[i] - decoded[i]);
    }
    return 10 * std::log10(s / n);
}

TEST_F(QIRASoundFktTest, RoundTripStaysCloseToTheSignal)
{
    for (int channels : {1, 2}) {
        // Held whole, and streamed through small pieces.
        for (uint32_t bufferBytes : {2000000u, 9000u}) {
            SCOPED_TRACE(testing::Message() << channels << " channels, " << bufferBytes);
            QIRASource source;
            source.channels = static_cast<uint8_t>(channels);
            source.samples = TestSignal(40000, channels);
            auto sound = Open(source, bufferBytes);
            ASSERT_EQ(sound->OpenResult(), 0);
            EXPECT_EQ(sound->IsHeldWhole(), bufferBytes > 1000000);
            EXPECT_EQ(sound->Frames(), 40000u);
            std::vector<int16_t> decoded = FillAll(*sound, 8192);
            ASSERT_EQ(decoded.size(), source.samples.size());
            double snr = SignalToNoise(source.samples, decoded);
            EXPECT_GT(snr, 30.0);
            // The escape carried the clicks exactly.
            EXPECT_EQ(decoded[2500 * channels], 30000);
        }
    }
}

// Ten seconds of three kinds of sound from a fixed generator of our own: white noise,
// a voice-like train of pulses through a resonance, and a chord.
std::vector<int16_t> Noise()
{
    std::mt19937 random(5);
    std::vector<int16_t> out;
    for (int i = 0; i < 220500; ++i) {
        int32_t sum = 0;
        for (int k = 0; k < 4; ++k)
            sum += static_cast<int32_t>(random() % 12001) - 6000;
        out.push_back(static_cast<int16_t>(sum * 3 / 2));
    }
    return out;
}

std::vector<int16_t> Voice()
{
    std::mt19937 random(6);
    std::vector<int16_t> out;
    double y1 = 0;
    double y2 = 0;
    for (int i = 0; i < 220500; ++i) {
        double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 3 * i / 22050.0);
        double x = (i % 180 == 0 ? 20000.0 : 0.0) + static_cast<double>(random() % 2401) - 1200;
        double y = x + 1.52 * y1 - 0.9 * y2;
        y2 = y1;
        y1 = y;
        out.push_back(static_cast<int16_t>(std::clamp(y * envelope * 0.3, -32768.0, 32767.0)));
    }
    return out;
}

std::vector<int16_t> Chord()
{
    std::vector<int16_t> out;
    for (int i = 0; i < 220500; ++i) {
        double t = i / 22050.0;
        out.push_back(static_cast<int16_t>(5000 * std::sin(2 * M_PI * 261.6 * t) + 4000 * std::sin(2 * M_PI * 329.6 * t) +
                                           3000 * std::sin(2 * M_PI * 392 * t) + 1500 * std::sin(2 * M_PI * 1046 * t)));
    }
    return out;
}

// The encoder once escaped only at low step indexes: white noise kept errors above
// 9,000 and came out near 20 dB. It escapes on any error above 1,536 now.
TEST_F(QIRASoundFktTest, EncodedSoundKeepsItsSignalToNoiseRatio)
{
    struct Case {
        const char* what;
        std::vector<int16_t> (*make)();
        double snr;  // dB, at least
    } const cases[] = {{"white noise", Noise, 30.0}, {"voice", Voice, 21.0}, {"chord", Chord, 42.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QIRASource source;
        source.samples = c.make();
        auto sound = Open(source);
        std::vector<int16_t> decoded = FillAll(*sound, 45056);
        ASSERT_EQ(decoded.size(), source.samples.size());
        EXPECT_GE(SignalToNoise(source.samples, decoded), c.snr);
        int32_t worst = 0;
        for (size_t i = 0; i < decoded.size(); ++i)
            worst = std::max(worst, std::abs(source.samples[i] - decoded[i]));
        EXPECT_LE(worst, 1536);
    }
}

TEST_F(QIRASoundFktTest, BlocksAndSeekingByBlock)
{
    QIRASource source;
    source.samples = TestSignal(2500, 1);
    for (uint32_t bufferBytes : {181248u, 3000u}) {
        auto sound = Open(source, bufferBytes);
        ASSERT_EQ(sound->BlockCount(), 3u);
        std::vector<int16_t> whole = FillAll(*sound, 4096);
        ASSERT_EQ(whole.size(), 2500u);
        // Frame 2000 lies in block 1: its first 976 frames are decoded and dropped.
        sound->SeekToFrame(2000);
        EXPECT_FALSE(sound->IsAtEnd());
        std::vector<int16_t> tail = FillAll(*sound, 4096);
        EXPECT_EQ(tail, std::vector<int16_t>(whole.begin() + 2000, whole.end()));
        sound->SeekToFrame(0);
        EXPECT_EQ(FillAll(*sound, 1000), whole);
    }
}

// The width table was once shared and rebuilt by every header, under a sound that
// another thread was decoding; each sound now decodes with the table of its widths.
TEST_F(QIRASoundFktTest, SoundsOfOtherWidthsDecodeSideBySide)
{
    QIRASource wide;
    wide.samples = TestSignal(5000, 1);
    QIRASource narrow = wide;
    narrow.header.maxWidth = 5;
    auto a = Open(wide, 181248, "wide.afc");
    auto b = Open(narrow, 181248, "narrow.afc");
    std::vector<int16_t> aAlone = FillAll(*a, 512);
    std::vector<int16_t> bAlone = FillAll(*b, 512);
    a->SeekToFrame(0);
    b->SeekToFrame(0);
    auto a2 = Open(wide, 181248, "wide2.afc");
    std::vector<int16_t> aMixed;
    std::vector<int16_t> bMixed;
    std::vector<uint8_t> piece(512);
    // Opening a sound of other widths between the fills of another changes nothing.
    for (int round = 0; !a->IsAtEnd() || !b->IsAtEnd(); ++round) {
        for (auto [sound, out] : {std::pair{a.get(), &aMixed}, std::pair{b.get(), &bMixed}}) {
            uint32_t bytes = 512;
            sound->FillBuffer(piece.data(), &bytes, nullptr, nullptr);
            for (uint32_t i = 0; i < bytes; i += 2)
                out->push_back(static_cast<int16_t>(ReadLE16(&piece[i])));
        }
        if (round % 3 == 0)
            Open(round % 2 ? wide : narrow, 181248, "other.afc");
    }
    EXPECT_EQ(aMixed, aAlone);
    EXPECT_EQ(bMixed, bAlone);
    EXPECT_GT(SignalToNoise(wide.samples, bAlone), 20.0);
}

TEST_F(QIRASoundFktTest, MarkersMarksLoopAndLipSync)
{
    QIRASource source;
    source.samples = TestSignal(22050, 1);
    source.markers = {{1, 1000, "Loop in"}, {2, 3000, "Loop out"}, {3, 1102, "VOL:70"}, {4, 11025, "Bang"}};
    source.loopStartMarker = 1;
    source.loopEndMarker = 2;
    for (int i = 0; i < 40; ++i)
        source.lips.push_back(static_cast<uint8_t>(i));
    auto sound = Open(source);
    ASSERT_EQ(sound->OpenResult(), 0);
    // The volume mark at 0.05 s is applied at load as a relative change.
    EXPECT_EQ(sound->BaseVolume(), 70);
    EXPECT_EQ(sound->Volume(), 70);
    EXPECT_TRUE(sound->LoopFlag());
    // The loop plays frames 0..2999, then 1000..2999 again and again.
    std::vector<int16_t> whole;
    {
        QIRASource plain = source;
        plain.loopStartMarker = plain.loopEndMarker = 0;
        auto straight = Open(plain, 181248, "plain.afc");
        whole = FillAll(*straight, 4096);
    }
    std::vector<uint8_t> piece(2 * 7000);
    uint32_t bytes = static_cast<uint32_t>(piece.size());
    int32_t count = kMaxMarkerHits;
    MarkerHit hits[kMaxMarkerHits];
    EXPECT_TRUE(sound->FillBuffer(piece.data(), &bytes, &count, hits));
    for (uint32_t i = 0; i < 7000; ++i) {
        uint32_t frame = i < 3000 ? i : 1000 + (i - 3000) % 2000;
        ASSERT_EQ(static_cast<int16_t>(ReadLE16(&piece[2 * i])), whole[frame]) << i;
    }
    ASSERT_GE(count, 4);
    EXPECT_EQ(hits[0].id, kStartMarker);
    EXPECT_EQ(hits[1].id, 1);
    EXPECT_EQ(hits[1].frame, 1000);
    // In the order of the file, not of the frames.
    EXPECT_EQ(hits[2].id, 2);
    EXPECT_EQ(hits[2].frame, 3000);
    EXPECT_EQ(hits[3].id, -3);
    EXPECT_EQ(hits[3].frame, 1102);
    // After the wrap inside the same fill, the loop's start is met again 3000 frames in.
    ASSERT_EQ(count, 5);
    EXPECT_EQ(hits[4].id, 1);
    EXPECT_EQ(hits[4].frame, 3000);
    sound->SetLoopFlag(false);
    // Two whole loops were played: the sound goes on from the loop's end.
    EXPECT_EQ(FillAll(*sound, 4096).size(), 22050u - 3000);

    // Lip-sync: 2.5 s after the start reads byte 30; a pause of 2 s taken after 0.5 s
    // of play is not counted.
    uint8_t first = 0;
    uint8_t second = 0;
    sound->SetStartTime(100.0);
    EXPECT_TRUE(sound->GetLipSyncAt(102.5, &first, &second));
    EXPECT_EQ(first, 30 >> 4);
    EXPECT_EQ(second, 30 & 15);
    EXPECT_TRUE(sound->GetLipSyncAt(101.0, &first, &second));
    EXPECT_EQ(first * 16 + second, 12);
    sound->PauseAt(100.5);
    sound->ResumeAt(102.5);
    EXPECT_TRUE(sound->GetLipSyncAt(105.0, &first, &second));
    EXPECT_EQ(first * 16 + second, 36);
    EXPECT_TRUE(sound->GetLipSyncAt(200.0, &first, &second));
    EXPECT_EQ(first + second, 0);
}

// The SSND chunk follows COMM (12 + 8 + 22): its codec header after 8 bytes, then the
// block table of 14-byte entries (offset, bits, two predictors, two step indexes).
constexpr size_t kCodecAt = 12 + 8 + 22 + 8 + 8;
constexpr size_t kBlockTableAt = kCodecAt + 10;

class QIRADamageTest : public QIRASoundFktTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(QIRASoundFktTest::SetUp());
        source.samples = TestSignal(3000, 1);
        good = EncodeQIRAFile(source);
    }
    // Writes the good file changed and opens it.
    template <typename Change>
    std::unique_ptr<QIRASoundFkt> OpenChanged(Change change, uint32_t bufferBytes = 181248)
    {
        std::vector<uint8_t> file = good;
        change(file);
        WriteBytes("bad.afc", std::string(file.begin(), file.end()));
        auto sound = std::make_unique<QIRASoundFkt>(1, kSoun, "bad.afc", bufferBytes);
        sound->SetFilePath(PathOf("bad.afc").c_str());
        sound->Open();
        return sound;
    }

    QIRASource source;
    std::vector<uint8_t> good;
};

TEST_F(QIRADamageTest, FilesWithoutAWholeBlockAreRefused)
{
    struct Case {
        const char* what;
        void (*change)(std::vector<uint8_t>&);
    } const cases[] = {
        {"no AIFC form", [](std::vector<uint8_t>& f) { f[8] = 'X'; }},
        {"widths to 8", [](std::vector<uint8_t>& f) { f[kCodecAt + 2] = 8; }},
        {"widths from 3", [](std::vector<uint8_t>& f) { f[kCodecAt + 1] = 3; }},
        {"block 0 far away", [](std::vector<uint8_t>& f) { f[kBlockTableAt + 1] = 0x7F; }},
        {"block 0 at step index 89", [](std::vector<uint8_t>& f) { f[kBlockTableAt + 12] = 89; }},
        {"cut inside the block table", [](std::vector<uint8_t>& f) { f.resize(kBlockTableAt + 20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sound = OpenChanged(c.change);
        EXPECT_EQ(sound->OpenResult(), kErrBadFormat);
        uint8_t out[256];
        uint32_t bytes = sizeof out;
        sound->FillBuffer(out, &bytes, nullptr, nullptr);
        EXPECT_EQ(bytes, 0u);
        EXPECT_TRUE(sound->IsAtEnd());
    }
}

// A sound cut short, or with a block the decoder cannot take, plays its whole blocks
// before the damage and reports the damage: never silence as a success.
TEST_F(QIRADamageTest, TheWholeBlocksBeforeTheDamagePlayAndTheDamageIsReported)
{
    std::vector<uint8_t> whole;
    {
        auto sound = OpenChanged([](std::vector<uint8_t>&) {});
        ASSERT_EQ(DecodeWholeSound(*sound, whole), kNoError);
        ASSERT_EQ(whole.size(), 2u * 3000);
        EXPECT_FALSE(sound->IsDamaged());
    }
    struct Case {
        const char* what;
        void (*change)(std::vector<uint8_t>&);
        uint32_t frames;
    } const cases[] = {
        {"the last 2 bytes cut", [](std::vector<uint8_t>& f) { f.resize(f.size() - 2); }, 2048},
        {"the last 100 bytes cut", [](std::vector<uint8_t>& f) { f.resize(f.size() - 100); }, 2048},
        {"block 1 far away", [](std::vector<uint8_t>& f) { f[kBlockTableAt + 14 + 1] = 0x7F; }, 1024},
        {"block 2 at step index 200", [](std::vector<uint8_t>& f) { f[kBlockTableAt + 28 + 12] = 200; }, 2048},
    };
    for (const Case& c : cases) {
        for (uint32_t bufferBytes : {181248u, 3000u}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << bufferBytes << " buffer bytes");
            auto sound = OpenChanged(c.change, bufferBytes);
            EXPECT_EQ(sound->OpenResult(), kNoError);
            EXPECT_TRUE(sound->IsDamaged());
            EXPECT_EQ(sound->Frames(), c.frames);
            std::vector<uint8_t> pcm;
            EXPECT_EQ(DecodeWholeSound(*sound, pcm), kErrBadFormat);
            EXPECT_EQ(pcm, std::vector<uint8_t>(whole.begin(), whole.begin() + 2 * c.frames));
        }
    }
}

// A read that fails while the sound streams ends its play there, reported as damage.
TEST_F(QIRADamageTest, AReadThatFailsWhileStreamingEndsThePlayAsDamage)
{
    source.samples = TestSignal(12000, 1);
    good = EncodeQIRAFile(source);
    auto sound = OpenChanged([](std::vector<uint8_t>&) {}, 3000);
    ASSERT_EQ(sound->OpenResult(), kNoError);
    ASSERT_FALSE(sound->IsHeldWhole());
    // The file loses its last blocks after the first pieces were read.
    std::filesystem::resize_file(PathOf("bad.afc"), good.size() / 2);
    std::vector<int16_t> decoded = FillAll(*sound, 1024);
    EXPECT_TRUE(sound->IsAtEnd());
    EXPECT_TRUE(sound->IsDamaged());
    EXPECT_LT(decoded.size(), 12000u);
    EXPECT_EQ(decoded.size() % 1024, 0u);
}

} // namespace
