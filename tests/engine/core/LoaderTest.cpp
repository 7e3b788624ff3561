/*
 * Tests how a Loader finds entries across several archives and returns them as resource blocks.
 * Adding a library opens it, and a lookup asks the most recently added one first. The bytes then
 * go through a converter if one matches the type and extension, or are returned as stored. Loaded
 * data has a header in front of it from which GetInfo and ResourceSize work, and it has to be
 * given back through ReleaseResource. Standard converters are shared by all loaders, so a test
 * that sets one must clear it again.
 */
#include "ArchiveFixture.h"

#include "engine/core/File.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Loader.h"
#include "engine/core/ResourceBlock.h"
#include "engine/core/String.h"

#include <cstring>
#include <limits>

namespace {

class LoaderTest : public ArchiveFolderTest {
protected:
    // Turns a load into one string, so a test can compare content and failure alike: the text
    // itself, or the error code in angle brackets such as "<-10200>". The type must have four
    // characters, as ReadTypeCode reads them straight from the pointer.
    std::string LoadText(Loader& loader, const char* type, const char* name, ErrorCode* err = nullptr)
    {
        void* data = nullptr;
        ErrorCode result = loader.Load(ReadTypeCode(reinterpret_cast<const uint8_t*>(type)), name, &data);
        if (err)
            *err = result;
        if (result)
            return "<" + std::to_string(result) + ">";
        // The length comes from the block, since the data need not end in a zero. The text is
        // copied before the block is released.
        std::string text(static_cast<const char*>(data), ResourceSize(data));
        ReleaseResource(data);
        return text;
    }
};

TEST_F(LoaderTest, LaterArchiveShadowsEarlier)
{
    MakeArchive("A.dat", {{"TEXT", "both.txt", "from A"}, {"TEXT", "a.txt", "only A"}});
    MakeArchive("B.dat", {{"TEXT", "BOTH.TXT", "from B"}});
    // The loader goes on using the archives it was given by reference. Declared before it, they
    // are destroyed after it.
    Library a(PathOf("A.dat").c_str()), b(PathOf("B.dat").c_str());
    Loader loader;
    ASSERT_EQ(loader.AddLibrary(a), kNoError);
    ASSERT_EQ(loader.AddLibrary(b), kNoError);
    EXPECT_TRUE(a.IsOpen());
    // Both archives hold this name, differing only in case; B was added last, so it answers.
    EXPECT_EQ(LoadText(loader, "TEXT", "both.txt"), "from B");
    EXPECT_EQ(LoadText(loader, "text", "A.TXT"), "only A");
    EXPECT_EQ(LoadText(loader, "TEXT", "none.txt"), "<-10200>");

    // A disabled library is passed over in lookups but stays listed, so it can be enabled again
    // without being added anew.
    loader.SetLibraryEnabled(b, false);
    EXPECT_EQ(LoadText(loader, "TEXT", "both.txt"), "from A");
    loader.SetLibraryEnabled(b, true);

    EXPECT_EQ(loader.RemoveLibrary(b), kNoError);
    // Removing a library also closes it, just as adding it opened it.
    EXPECT_FALSE(b.IsOpen());
    EXPECT_EQ(loader.RemoveLibrary(b), kErrLibraryNotListed);
    EXPECT_EQ(LoadText(loader, "TEXT", "both.txt"), "from A");
}

TEST_F(LoaderTest, NoLibrary)
{
    Loader loader;
    // A pointer that is not null shows that Load clears the output even when it fails; the size of
    // 7 below serves the same end.
    void* data = reinterpret_cast<void*>(1);
    EXPECT_EQ(loader.Load(MakeTypeCode("TEXT"), "x", &data), kErrNoLibrary);
    EXPECT_EQ(data, nullptr);
    uint32_t size = 7;
    EXPECT_EQ(loader.GetSize(MakeTypeCode("TEXT"), "x", &size), kErrNoLibrary);
    EXPECT_EQ(size, 0u);
    std::unique_ptr<File> file;
    uint32_t offset = 0;
    EXPECT_EQ(loader.OpenEntryFile(MakeTypeCode("TEXT"), "x", file, &offset), kErrNoLibrary);
    // Unlike the calls above, closing without any library reports a missing entry.
    EXPECT_EQ(loader.CloseEntryFile(MakeTypeCode("TEXT"), "x", nullptr), kErrNoSuchEntry);
}

TEST_F(LoaderTest, AddingAMissingOrDamagedArchiveAddsNothing)
{
    // An empty archive except for its version, 0x1001 instead of 0x1000. The length is given
    // because the string would otherwise end at the first zero byte.
    WriteBytes("bad.dat", std::string("\x04\0\0\0\x01\x10\0\0\x0c\0\0\0\0\0\0\0", 16));
    Library missing(PathOf("missing.dat").c_str()), bad(PathOf("bad.dat").c_str());
    Loader loader;
    EXPECT_EQ(loader.AddLibrary(missing), kErrFileNotFound);
    EXPECT_EQ(loader.AddLibrary(bad), kErrBadFormat);
    EXPECT_FALSE(loader.Exists(MakeTypeCode("TEXT"), "x"));
    // The archive that failed to open was not kept in the list.
    EXPECT_EQ(loader.RemoveLibrary(bad), kErrLibraryNotListed);
}

TEST_F(LoaderTest, HeaderCarriesTypeSizeAndFirst31Characters)
{
    // Longer than the 31 characters that the block header keeps, so the cut can be seen.
    std::string name40 = "A-name-of-forty-characters-for-the-head.";
    ASSERT_EQ(name40.size(), 40u);
    MakeArchive("h.dat", {{"TEXT", name40, "twelve bytes"}});
    Library library(PathOf("h.dat").c_str());
    Loader loader;
    ASSERT_EQ(loader.AddLibrary(library), kNoError);
    void* data = nullptr;
    ASSERT_EQ(loader.Load(MakeTypeCode("text"), name40.c_str(), &data), kNoError);
    TypeCode type = 0;
    String name;
    uint32_t size = 0;
    ASSERT_EQ(Loader::GetInfo(data, &type, &name, &size), kNoError);
    // The header records the type as the caller spelled it, not the "TEXT" stored in the archive.
    EXPECT_EQ(type, MakeTypeCode("text"));
    EXPECT_EQ(size, 12u);
    EXPECT_STREQ(name.CStr(), name40.substr(0, 31).c_str());
    // The header starts 44 bytes before the data, with the mark RSRC followed by the type in
    // reading order.
    EXPECT_EQ(std::memcmp(static_cast<const uint8_t*>(data) - 44, "RSRCtext", 8), 0);
    // Each output of GetInfo may be null; this call only asks whether the address is a resource
    // block.
    EXPECT_EQ(Loader::GetInfo(data, nullptr, nullptr, nullptr), kNoError);
    ReleaseResource(data);

    uint32_t stored = 0;
    // The archive itself still knows the full 40-character name; only the header shortens it.
    EXPECT_EQ(loader.GetSize(MakeTypeCode("TEXT"), name40.c_str(), &stored), kNoError);
    EXPECT_EQ(stored, 12u);
    EXPECT_EQ(loader.GetSize(MakeTypeCode("TEXT"), "other", &stored), kErrNoSuchEntry);
    EXPECT_EQ(stored, 0u);
}

TEST(ResourceBlockTest, ReleaseAndInfoLeaveOtherAddressesAlone)
{
    // Using the address 44 bytes in gives the header check readable memory in front of it, all
    // zero and so without the mark.
    uint8_t plain[64] = {};
    ReleaseResource(plain + 44);
    ReleaseResource(nullptr);
    EXPECT_EQ(Loader::GetInfo(plain + 44, nullptr, nullptr, nullptr), kErrNotResourceBlock);
    EXPECT_EQ(Loader::GetInfo(nullptr, nullptr, nullptr, nullptr), kErrNotResourceBlock);

    void* data = nullptr;
    ASSERT_EQ(AllocateResourceBlock(5, &data), kNoError);
    TypeCode type = 1;
    String name("x");
    uint32_t size = 0;
    ASSERT_EQ(Loader::GetInfo(data, &type, &name, &size), kNoError);
    // A block straight from the allocator has a size but no type or name yet. The outputs start
    // with other values to show that they are overwritten.
    EXPECT_EQ(type, 0u);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(size, 5u);
    ReleaseResource(data);
}

// The block size used to be computed in 32 bits: a size near 4 GiB got a tiny block.
TEST(ResourceBlockTest, HugeSizeIsRefusedNotWrapped)
{
    void* data = reinterpret_cast<void*>(1);
    // With the 44-byte header, 4294967275 + 44 would wrap to 23 in 32 bits, so the request must be
    // refused instead.
    EXPECT_EQ(AllocateResourceBlock(std::numeric_limits<uint32_t>::max() - 20, &data), kErrOutOfMemory);
    EXPECT_EQ(data, nullptr);
}

int g_converterCalls = 0;

// Shows what a converter has to do: seek to the entry itself, read the stored size, allocate the
// result and update the size. The extension arrives in lower case even when the entry was asked
// for as "PIC.BMC".
ErrorCode UpperCaseConverter(TypeCode, TypeCode extension, File& file, uint32_t offset, uint32_t& size, void** dataOut)
{
    ++g_converterCalls;
    EXPECT_EQ(extension, MakeTypeCode(".bmc"));
    // Reading into a string first means a failed seek or read returns before any block exists that
    // would need releasing.
    std::string bytes(size, '\0');
    if (ErrorCode err = file.Seek(static_cast<int32_t>(offset), File::kFromStart))
        return err;
    if (ErrorCode err = file.Read(bytes.data(), size))
        return err;
    // The added character makes the result longer than the stored entry, so a stale size would
    // show up in the test.
    bytes += "!";
    if (ErrorCode err = AllocateResourceBlock(static_cast<uint32_t>(bytes.size()), dataOut))
        return err;
    for (size_t i = 0; i < bytes.size(); ++i)
        static_cast<char*>(*dataOut)[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(bytes[i])));
    size = static_cast<uint32_t>(bytes.size());
    return kNoError;
}

ErrorCode FailingConverter(TypeCode, TypeCode, File&, uint32_t, uint32_t&, void**)
{
    return kErrGeneric;
}

TEST_F(LoaderTest, ConverterChosenByTypeAndExtension)
{
    MakeArchive("c.dat", {{"BMPC", "pic.bmc", "pixels"}, {"BMPC", "pic.dat", "pixels"}, {"BMPX", "x.bmc", "px"}});
    Library library(PathOf("c.dat").c_str());
    Loader loader;
    ASSERT_EQ(loader.AddLibrary(library), kNoError);
    EXPECT_EQ(loader.FindConverter(MakeTypeCode("BMPC"), MakeTypeCode(".bmc")), nullptr);
    // Registered in mixed case and looked up in another below: case does not matter for the type
    // or the extension.
    loader.AddConverter(MakeTypeCode("bmpc"), MakeTypeCode(".BMC"), UpperCaseConverter);
    // A null converter is accepted, and entries of that kind load as stored.
    loader.AddConverter(MakeTypeCode("BMPX"), MakeTypeCode(".bmc"), nullptr);
    EXPECT_EQ(loader.FindConverter(MakeTypeCode("BMPC"), MakeTypeCode(".bmc")), &UpperCaseConverter);

    g_converterCalls = 0;
    EXPECT_EQ(LoadText(loader, "BMPC", "PIC.BMC"), "PIXELS!");
    EXPECT_EQ(g_converterCalls, 1);
    // The type matches but the extension does not, so the bytes come back unchanged and the call
    // count stays at 1.
    EXPECT_EQ(LoadText(loader, "BMPC", "pic.dat"), "pixels");
    EXPECT_EQ(LoadText(loader, "BMPX", "x.bmc"), "px");
    EXPECT_EQ(g_converterCalls, 1);

    loader.AddConverter(MakeTypeCode("BMPC"), MakeTypeCode(".bmc"), FailingConverter);
    // The converter added last for the pair is the one used. Its error comes out of Load, with no
    // return to the earlier converter or to the raw bytes.
    EXPECT_EQ(LoadText(loader, "BMPC", "pic.bmc"), "<-9999>");
}

TEST_F(LoaderTest, StandardConvertersReachLoadersMadeBeforeOrAfter)
{
    MakeArchive("s.dat", {{"BMPC", "pic.bmc", "pixels"}});
    Library library(PathOf("s.dat").c_str());
    Loader early;  // as the application's, made at start-up before the media layer installs
    ASSERT_EQ(early.AddLibrary(library), kNoError);
    EXPECT_EQ(early.FindConverter(MakeTypeCode("BMPC"), MakeTypeCode(".bmc")), nullptr);
    SetStandardConverter(MakeTypeCode("BMPC"), MakeTypeCode(".bmc"), UpperCaseConverter);
    Loader late;
    for (Loader* loader : {&early, &late}) {
        // The early loader finds it too, so standard converters are looked up on demand and not
        // copied when a loader is made.
        EXPECT_EQ(loader->FindConverter(MakeTypeCode("bmpc"), MakeTypeCode(".BMC")), &UpperCaseConverter);
        EXPECT_EQ(loader->FindConverter(MakeTypeCode("ANMC"), MakeTypeCode(".amc")), nullptr);
    }
    EXPECT_EQ(LoadText(early, "BMPC", "pic.bmc"), "PIXELS!");
    // Converters added to a loader come before the standard ones.
    early.AddConverter(MakeTypeCode("BMPC"), MakeTypeCode(".bmc"), FailingConverter);
    EXPECT_EQ(early.FindConverter(MakeTypeCode("BMPC"), MakeTypeCode(".bmc")), &FailingConverter);
    // Passing null takes the standard converter away again. This also keeps it from reaching tests
    // that run later in the same process.
    SetStandardConverter(MakeTypeCode("BMPC"), MakeTypeCode(".bmc"), nullptr);
    EXPECT_EQ(late.FindConverter(MakeTypeCode("BMPC"), MakeTypeCode(".bmc")), nullptr);
}

TEST_F(LoaderTest, ListNamesMergesInCollationOrder)
{
    MakeArchive("A.dat", {{"TEXT", "beta.txt", "1"}, {"TEXT", "Alpha.txt", "1"}, {"BMPC", "p.bmc", "1"}});
    MakeArchive("B.dat", {{"TEXT", "ALPHA.TXT", "2"}, {"TEXT", "gamma.txt", "2"}});
    Library a(PathOf("A.dat").c_str()), b(PathOf("B.dat").c_str());
    Loader loader;
    ASSERT_EQ(loader.AddLibrary(a), kNoError);
    ASSERT_EQ(loader.AddLibrary(b), kNoError);
    // The caller owns the returned list.
    std::unique_ptr<LinkedOrderedList> names = loader.ListNames(MakeTypeCode("TEXT"));
    ASSERT_TRUE(names);
    std::vector<std::string> got;
    for (Iterator it(*names); it.More(); it.Next())
        got.push_back(it.ItemAs<String>()->CStr());
    // Four TEXT entries give three names, because Alpha.txt and ALPHA.TXT count as one. The
    // spelling kept is that of B, the archive added last. The BMPC entry is left out.
    EXPECT_EQ(got, (std::vector<std::string>{"ALPHA.TXT", "beta.txt", "gamma.txt"}));
    EXPECT_TRUE(loader.Exists(MakeTypeCode("bmpc"), "P.BMC"));
    EXPECT_FALSE(loader.Exists(MakeTypeCode("BMPC"), "q.bmc"));
}

TEST_F(LoaderTest, EntryFilesThroughTheLoader)
{
    MakeArchive("e.dat", {{"SND ", "a.aif", "sound"}});
    Library library(PathOf("e.dat").c_str());
    Loader loader;
    ASSERT_EQ(loader.AddLibrary(library), kNoError);
    std::unique_ptr<File> file;
    uint32_t offset = 0;
    ASSERT_EQ(loader.OpenEntryFile(MakeTypeCode("SND "), "A.AIF", file, &offset), kNoError);
    // The first entry's data comes right after the four-byte directory offset.
    EXPECT_EQ(offset, 4u);
    EXPECT_EQ(loader.CloseEntryFile(MakeTypeCode("SND "), "a.aif", std::move(file)), kNoError);
    EXPECT_EQ(loader.OpenEntryFile(MakeTypeCode("SND "), "b.aif", file, &offset), kErrNoSuchEntry);
}

} // namespace
