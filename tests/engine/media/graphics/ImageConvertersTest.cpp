/*
 * Builds palette, picture and animation entries byte by byte, runs them through the converters and
 * compares the results with bytes, sizes and offsets worked out by hand. Header, AnimHeader and
 * Concat assemble an entry, the fixture's Convert places it inside a temporary file and calls the
 * converter on that range, and a Converted takes the error, the size and the block. Refused
 * entries must give an error and a null block.
 */
#include "engine/media/graphics/ImageConverters.h"

#include "engine/core/AppServices.h"
#include "engine/core/ByteOrder.h"
#include "engine/core/File.h"
#include "engine/core/MemoryPool.h"
#include "engine/core/ResourceBlock.h"
#include "engine/media/graphics/ImageHeader.h"
#include "engine/media/graphics/ImageWriter.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Converter = ErrorCode (*)(TypeCode, TypeCode, File&, uint32_t, uint32_t&, void**);

// A converted block, released at the end of the test.
struct Converted {
    ErrorCode error = kNoError;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    ~Converted() { ReleaseResource(data); }
    Converted() = default;
    // Two copies would release the same block twice.
    Converted(const Converted&) = delete;
};

Bytes Header(uint8_t kind, uint32_t width, uint32_t height, int32_t stride, uint8_t formatFlags = 0)
{
    ImageHeader h;
    h.kind = kind;
    h.formatFlags = formatFlags;
    h.width = width;
    h.height = height;
    h.bytesPerPixel = 1;
    h.stride = stride;
    // A conspicuous value that no expected offset below equals, so a result that still relied on
    // it would show up.
    h.storedAddress = 0xDEADBEEF;
    Bytes out(ImageHeader::kSize);
    WriteImageHeader(h, out.data());
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

class ImageConvertersTest : public TempFolderTest {
protected:
    ImageConvertersTest() : TempFolderTest("zm_convert_") {}

    // Stores the entry 7 bytes into a file followed by 5 more, and converts it there.
    void Convert(Converter convert, const char* type, const char* extension, const Bytes& entry, Converted& out)
    {
        // The filler on both sides catches a converter that reads from the start of the file or on
        // to its end instead of keeping to the offset and size it is given.
        std::string file = "xxxxxxx" + std::string(entry.begin(), entry.end()) + "yyyyy";
        WriteBytes("entry.bin", file);
        File f(PathOf("entry.bin").c_str());
        ASSERT_EQ(f.Open(File::kRead), kNoError);
        // The size goes in as the entry's length and comes back as the length of the converted
        // block.
        out.size = static_cast<uint32_t>(entry.size());
        // Starts as a non-null pointer, so the null expected after an error proves that the
        // converter stored it itself.
        void* data = reinterpret_cast<void*>(1);
        out.error = convert(ReadTypeCode(reinterpret_cast<const uint8_t*>(type)),
                            ReadTypeCode(reinterpret_cast<const uint8_t*>(extension)), f, 7, out.size, &data);
        out.data = static_cast<uint8_t*>(data);
        if (out.error) {
            EXPECT_EQ(out.data, nullptr);
        }
    }
};

TEST_F(ImageConvertersTest, PaletteEntriesGetAFourthByte)
{
    // 770 bytes are 256 colours of three bytes and two left over; both sizes must give 256 x 4 =
    // 1024 bytes.
    for (size_t bytes : {768u, 770u}) {
        Bytes act(bytes);
        for (size_t i = 0; i < bytes; ++i)
            act[i] = static_cast<uint8_t>(i * 7);
        Converted c;
        Convert(ConvertPalette, "PALX", ".act", act, c);
        ASSERT_EQ(c.error, kNoError);
        ASSERT_EQ(c.size, 1024u);
        // The last entry starts at byte 3 x 255 = 765 of the source and at 4 x 255 = 1020 of the
        // result, and its fourth byte is 0.
        EXPECT_EQ(Bytes(c.data + 4 * 255, c.data + 4 * 256), (Bytes{act[765], act[766], act[767], 0}));
    }
    Converted wrongType, wrongExtension, pal;
    Convert(ConvertPalette, "BMPX", ".act", Bytes(6), wrongType);
    EXPECT_EQ(wrongType.error, kErrBadFormat);
    Convert(ConvertPalette, "PALX", ".bmc", Bytes(6), wrongExtension);
    EXPECT_EQ(wrongExtension.error, kErrGeneric);
    // Type and extension match in either case. Two colours of three bytes become 2 x 4 = 8 bytes,
    // so the size also shows that the conversion took place.
    Convert(ConvertPalette, "palx", ".PAL", Bytes(6, 1), pal);
    EXPECT_EQ(pal.size, 8u);
}

TEST_F(ImageConvertersTest, BottomUpRawPictureAddressesItsTopRow)
{
    Bytes entry = Concat({Header(0, 640, 10, -640), Bytes(6400, 3)});
    Converted c;
    Convert(ConvertPicture, "BMPX", ".bmc", entry, c);
    ASSERT_EQ(c.error, kNoError);
    EXPECT_EQ(c.size, entry.size());
    // With a negative stride the top row lies last in memory: nine rows of 640 bytes, 5760, come
    // before it, after the 36 bytes of the header.
    EXPECT_EQ(ImagePixelOffset(c.data), 36u + 5760u);
}

TEST_F(ImageConvertersTest, StoredPicturesAreDecodedIntoRawPixels)
{
    // The same 3 x 2 picture {1 1 1 / 2 0 5} in kinds 1, 2 and 3.
    Bytes rle = {2, 1, 129, 2, 0, 0, 5};
    // Kind 2 puts four bytes per row before the codes. The second row's start with 2, because the
    // first row's codes {2, 1} take two bytes.
    Bytes rows = {0, 0, 0, 0, 2, 0, 0, 0};
    // Block code: a global table {1, 2, 0, 5} and one block in a fixed code of 2 bits.
    Bytes blocks;
    {
        std::vector<int> bits;
        auto put = [&](uint32_t v, int w) {
            for (int i = w - 1; i >= 0; --i)
                bits.push_back((v >> i) & 1);
        };
        put(1, 1), put(4, 8), put(1, 8), put(2, 8), put(0, 8), put(5, 8);
        // Fixed code, palette mode 0 (the global table itself), then A = 2, stored as 1, and a B
        // field of 0.
        put(0, 2), put(0, 2), put(1, 3), put(0, 3);
        uint32_t values[64] = {};
        // The picture is three pixels wide, so values 0 to 2 are its first row and 3 to 5 its
        // second. They index the global table: 1, 2, 3 give 2, 0, 5, and the zeros of the first
        // row give 1. All 64 values are written even though only six are visible.
        values[3] = 1, values[4] = 2, values[5] = 3;  // an edge block's second row
        for (uint32_t v : values)
            put(v, 2);
        for (size_t i = 0; i < bits.size(); i += 8) {
            uint8_t b = 0;
            // Bits missing from the last byte are filled with zeros: 179 bits make 23 bytes, the
            // last with five bits of filling.
            for (size_t j = 0; j < 8; ++j)
                b = static_cast<uint8_t>(b << 1 | (i + j < bits.size() ? bits[i + j] : 0));
            blocks.push_back(b);
        }
    }
    const Bytes expected = {1, 1, 1, 0, 2, 0, 5, 0};  // rows padded to a stride of 4
    struct Case {
        uint8_t kind;
        Bytes data;
    } cases[] = {{1, rle}, {2, Concat({rows, rle})}, {3, blocks}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.kind));
        Converted c;
        Convert(ConvertPicture, "BMPX", ".bmc", Concat({Header(k.kind, 3, 2, 4), k.data}), c);
        ASSERT_EQ(c.error, kNoError);
        ASSERT_EQ(c.size, 36u + 8u);
        // The kind becomes 0, raw, whatever the entry was stored as, and the block is just the
        // header and two rows of four bytes.
        EXPECT_EQ(c.data[0], 0);
        EXPECT_EQ(ImagePixelOffset(c.data), 36u);
        EXPECT_EQ(Bytes(c.data + 36, c.data + 44), expected);
    }
}

TEST_F(ImageConvertersTest, CompressedPicturesKeepTheirRows)
{
    IndexedPicture p{4, 2, {1, 1, 1, 1, 0, 2, 3, 0}};
    PictureLayout layout;
    layout.drawFlags = 1;
    Converted c;
    Convert(ConvertPicture, "BMPC", ".bmc", WritePicture(p, layout), c);
    ASSERT_EQ(c.error, kNoError);
    // Unlike 'BMPX', 'BMPC' leaves the picture in kind 2. Its pixel offset passes the header and
    // the table of two rows at four bytes each.
    EXPECT_EQ(c.data[0], 2);
    EXPECT_EQ(ImagePixelOffset(c.data), 36u + 8u);
}

TEST_F(ImageConvertersTest, UnreadablePicturesAreRefused)
{
    // Each entry breaks one rule. By size: three rows of 2 need 6 bytes where 4 are given, the
    // codes {3, 7} fill only the first of two rows, a table for three rows needs 12 bytes where 8
    // are given, and 20 bytes cannot hold a 36-byte header.
    struct Case {
        const char* name;
        const char* type;
        Bytes entry;
    } cases[] = {
        {"BMPX kind 4", "BMPX", Concat({Header(4, 2, 2, 2), Bytes(20, 0)})},
        {"BMPC kind 0", "BMPC", Concat({Header(0, 2, 2, 2), Bytes(4, 0)})},
        {"BMPC kind 2, address kept", "BMPC", Concat({Header(2, 2, 1, 2, kImageFormatStoredAddress), Bytes(8, 0)})},
        {"BMPX kind 0, address kept", "BMPX", Concat({Header(0, 2, 2, 2, kImageFormatStoredAddress), Bytes(4, 0)})},
        {"BMPX rows past the entry", "BMPX", Concat({Header(0, 2, 3, 2), Bytes(4, 0)})},
        {"BMPX kind 1 codes cut short", "BMPX", Concat({Header(1, 4, 2, 4), Bytes{3, 7}})},
        {"BMPC row table past the entry", "BMPC", Concat({Header(2, 2, 3, 2), Bytes(8, 0)})},
        {"short header", "BMPX", Bytes(20, 0)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Converted c;
        Convert(ConvertPicture, k.type, ".bmc", k.entry, c);
        EXPECT_EQ(c.error, kErrBadFormat);
    }
}

// An animation header and frame table; entries are {offset, size}.
Bytes AnimHeader(uint32_t converted, uint32_t kind, std::vector<std::pair<uint32_t, uint32_t>> entries,
                 uint32_t sharedOffset = 0, uint32_t sharedSize = 0)
{
    // A 24-byte header, then eight bytes per frame. In the tests' entries a first value of 1 marks
    // a stored frame whose size follows, {0, n} reuses frame n, and a size of 0 marks an empty
    // frame. Stored frames follow the table in order.
    Bytes out(24 + 8 * entries.size());
    WriteLE32(out.data(), static_cast<uint32_t>(entries.size()));
    WriteLE32(out.data() + 4, converted);
    WriteLE16(out.data() + 8, 5);
    WriteLE32(out.data() + 12, kind);
    WriteLE32(out.data() + 16, sharedOffset);
    WriteLE32(out.data() + 20, sharedSize);
    for (size_t i = 0; i < entries.size(); ++i) {
        WriteLE32(out.data() + 24 + 8 * i, entries[i].first);
        WriteLE32(out.data() + 28 + 8 * i, entries[i].second);
    }
    return out;
}

TEST_F(ImageConvertersTest, AnimationFramesReusedEmptyAndExpanded)
{
    // Frames: 0 raw 2 x 2; 1 reuses frame 3; 2 empty; 3 kind 1 (4 x 2 from 4 code bytes,
    // growing to 36 + 8); 4 raw 1 x 1, which moves by the growth.
    Bytes raw = Concat({Header(0, 2, 2, 2), Bytes{1, 2, 3, 4}});
    Bytes rle = Concat({Header(1, 4, 2, 4), Bytes{3, 7, 3, 8}});
    Bytes small = Concat({Header(0, 1, 1, 1), Bytes{9}});
    // Header 24, table 5 x 8 = 40, then the frames as converted: 40, 44 and 37 bytes, 185 in all.
    // The entry has 181, as its kind-1 frame takes only 40.
    uint32_t converted = 24 + 40 + 40 + 44 + 37;
    Bytes entry = Concat({AnimHeader(converted, 0,
                                      {{1, 40}, {0, 3}, {1000, 0}, {1, static_cast<uint32_t>(rle.size())}, {1, 37}}),
                          raw, rle, small});
    Converted c;
    Convert(ConvertAnimation, "ANIM", ".amc", entry, c);
    ASSERT_EQ(c.error, kNoError);
    EXPECT_EQ(c.size, converted);
    auto offsetOf = [&](int i) { return ReadLE32(c.data + 24 + 8 * i); };
    auto sizeOf = [&](int i) { return ReadLE32(c.data + 28 + 8 * i); };
    EXPECT_EQ(offsetOf(0), 64u);
    // A reused frame's entry stays as it was, 0 and the frame's index.
    EXPECT_EQ(offsetOf(1), 0u);
    EXPECT_EQ(sizeOf(1), 3u);
    // An empty frame takes no room: its offset is the next free position, 64 + 40 = 104, which
    // frame 3 then shares.
    EXPECT_EQ(offsetOf(2), 104u);
    EXPECT_EQ(sizeOf(2), 0u);
    EXPECT_EQ(offsetOf(3), 104u);
    EXPECT_EQ(sizeOf(3), 44u);
    // 104 + 44 = 148; without the growth of frame 3 it would be 144.
    EXPECT_EQ(offsetOf(4), 148u);
    const uint8_t* frame3 = c.data + 104;
    EXPECT_EQ(frame3[0], 0);
    EXPECT_EQ(Bytes(frame3 + 36, frame3 + 44), (Bytes{7, 7, 7, 7, 8, 8, 8, 8}));
    EXPECT_EQ(c.data[148 + 36], 9);
    // Pixel offsets count from the frame's own header, not from the start of the block.
    EXPECT_EQ(ImagePixelOffset(c.data + 148), 36u);
}

TEST_F(ImageConvertersTest, SharedPixelBlockFollowsTheFrames)
{
    // Kind 4: one frame of one row whose codes lie in the shared block.
    Bytes frame = Concat({Header(4, 3, 1, 3), Bytes{0, 0, 0, 0}});
    Bytes shared = {2, 6, 255};
    uint32_t sharedOffset = 24 + 8 + 40;
    Bytes entry = Concat({AnimHeader(0, 4, {{1, 40}}, sharedOffset, 3), frame, shared});
    Converted c;
    Convert(ConvertAnimation, "ANMC", ".amc", entry, c);
    ASSERT_EQ(c.error, kNoError);
    EXPECT_EQ(c.size, entry.size());
    // The frame starts at 32, and its pixel offset of 40 leads past its own 40 bytes to the shared
    // block at 72.
    EXPECT_EQ(32u + ImagePixelOffset(c.data + 32), sharedOffset);
    EXPECT_EQ(Bytes(c.data + sharedOffset, c.data + sharedOffset + 3), shared);
}

TEST_F(ImageConvertersTest, AnimationsThatDoNotFitOrCannotBeReadAreRefused)
{
    Bytes raw = Concat({Header(0, 2, 2, 2), Bytes{1, 2, 3, 4}});
    Bytes rle = Concat({Header(1, 4, 2, 4), Bytes{3, 7, 3, 8}});
    // An animation of one stored frame whose table entry gives its true size, so that only the
    // frame or the converted size is at fault.
    auto one = [](uint32_t converted, uint32_t kind, const Bytes& frame) {
        return Concat({AnimHeader(converted, kind, {{1, static_cast<uint32_t>(frame.size())}}), frame});
    };
    // The raw frame needs 24 + 8 + 40 = 72 bytes, so a converted size of 71 is one too few. The
    // shared block at 40 falls inside the frame, which lies from 32 to 72.
    struct Case {
        const char* name;
        const char* type;
        Bytes entry;
    } cases[] = {
        // A kind-1 frame grows past an 'ANMC' block of the entry's size.
        {"ANMC with a kind-1 frame", "ANMC", one(0, 0, rle)},
        {"ANIM converted size too small", "ANIM", one(24 + 8 + 39, 0, raw)},
        {"ANIM converted size below the table", "ANIM", one(10, 0, raw)},
        {"kind-3 frame", "ANIM", one(100, 0, Concat({Header(3, 2, 2, 2), Bytes{0, 0, 0, 0}}))},
        {"kind-6 frame", "ANIM", one(100, 0, Concat({Header(6, 2, 1, 2), Bytes{0, 0, 0, 0}}))},
        {"kind-4 frame without shared block", "ANIM", one(100, 0, Concat({Header(4, 2, 1, 2), Bytes{0, 0, 0, 0}}))},
        {"frame address kept", "ANIM", one(100, 0, Concat({Header(0, 2, 2, 2, 1), Bytes{1, 2, 3, 4}}))},
        {"frame past the entry", "ANIM", Concat({AnimHeader(200, 0, {{1, 60}}), raw})},
        {"frame count past the entry", "ANMC", [] {
             Bytes header = AnimHeader(0, 0, {{1, 40}});
             // Cuts off the table while the header still counts one frame.
             header.resize(24);
             return header;
         }()},
        {"reuse of a frame that is not there", "ANMC", Concat({AnimHeader(0, 0, {{0, 1}})})},
        {"shared block past the entry", "ANMC", Concat({AnimHeader(0, 4, {}, 24, 10)})},
        {"shared block over the frames", "ANIM", Concat({AnimHeader(200, 4, {{1, 40}}, 40, 4), raw, Bytes(4, 0)})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Converted c;
        Convert(ConvertAnimation, k.type, ".amc", k.entry, c);
        EXPECT_EQ(c.error, kErrBadFormat);
    }
}

// The application's pool, noting the largest block asked of it.
class RecordingPool : public MemoryPool {
public:
    RecordingPool() : MemoryPool("recording") {}
    ErrorCode AllocRaw(size_t size, void** out) override
    {
        // Noted before the allocation, so that a request the pool turns down counts too.
        largest = std::max(largest, size);
        return MemoryPool::AllocRaw(size, out);
    }
    size_t largest = 0;
};

TEST_F(ImageConvertersTest, AFrameClaimingMoreBytesThanTheEntryHoldsAllocatesNothingForThem)
{
    // A 40-byte kind-1 frame whose table entry claims 2.5 GiB: it used to be allocated
    // before the claim was held against the entry's bytes.
    Bytes rle = Concat({Header(1, 4, 2, 4), Bytes{3, 7, 3, 8}});
    Bytes entry = Concat({AnimHeader(100, 0, {{1, 0xA0000000u}}), rle});
    RecordingPool pool;
    MemoryPool* before = GetAppServices().pool;
    GetAppServices().pool = &pool;
    // Declared after the pool and so destroyed before it.
    Converted c;
    Convert(ConvertAnimation, "ANIM", ".amc", entry, c);
    // Put back before the local pool goes out of scope. A failed assertion inside Convert returns
    // only from Convert, so this line is still reached.
    GetAppServices().pool = before;
    EXPECT_EQ(c.error, kErrBadFormat);
    // One MiB leaves room for small buffers and is far below the 2.5 GiB claimed.
    EXPECT_LT(pool.largest, size_t{1} << 20);
}

} // namespace
