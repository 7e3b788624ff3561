/*
 * Checks replacing a file through a temporary one beside it: which targets may be replaced, how
 * the temporary is named and tidied up, and what access the result has. The tests work in a
 * temporary folder and many end by listing it, so a leftover file fails them as surely as wrong
 * contents. The last test covers the reading side, where only plain files within a size limit are
 * accepted.
 */
#include "platform/FileReplace.h"

#include "platform/FileSystem.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>

namespace {

namespace fs = std::filesystem;

class FileReplaceTest : public TempFolderTest {
protected:
    FileReplaceTest() : TempFolderTest("zm-replace-") {}

    // Nothing but the named entries in the folder: no temporary file stayed.
    void ExpectOnly(std::vector<std::string> names) const
    {
        // A directory iterator gives no particular order, so both lists are sorted before they are
        // compared.
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(found, names);
    }
};

// Runs both ways of replacing against one entry of each kind. Creating the device node needs the
// privilege for it, and the fatal check ends the test without that.
TEST_F(FileReplaceTest, OnlyAPlainFileOrALinkIsReplaced)
{
    // A device node (the same device as /dev/null) used to be renamed over: run as
    // root, a save turned /dev/null into a plain file.
    ASSERT_EQ(::mknod(PathOf("node").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    WriteBytes("plain", "old");
    WriteBytes("victim", "victim");
    // Its target is checked at the end: replacing the link must swap the link itself and leave the
    // file it points to alone.
    fs::create_symlink(dir / "victim", dir / "link");
    struct Case {
        const char* name;
        bool replaced;
        // The entry's own type afterwards. A refused target must keep its type, not merely yield
        // an error.
        fs::file_type after;
    } cases[] = {
        {"missing", true, fs::file_type::regular}, {"plain", true, fs::file_type::regular},
        {"link", true, fs::file_type::regular},    {"node", false, fs::file_type::character},
        {"fifo", false, fs::file_type::fifo},      {"folder", false, fs::file_type::directory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        EXPECT_EQ(platform::ReplaceFileWithBytes(PathOf(c.name), "new", 3, problem), c.replaced) << problem;
        // symlink_status does not follow links, so a link left in place would show as a symlink
        // and not as the regular file behind it.
        EXPECT_EQ(fs::symlink_status(dir / c.name).type(), c.after);
        if (c.replaced) {
            EXPECT_EQ(ReadBytes(c.name), "new");
        } else {
            // A refusal must name the path, so the message can be understood alone.
            EXPECT_NE(problem.find(PathOf(c.name)), std::string::npos);
        }
        // The engine's save by rename keeps the same rule.
        WriteBytes("temp", "saved");
        // The names replaced above are plain files by now, "missing" and "link" included, so this
        // call meets an existing target each time.
        platform::FileError err = platform::ReplaceFile(PathOf("temp"), PathOf(c.name));
        EXPECT_EQ(err == platform::FileError::None, c.replaced);
        EXPECT_EQ(fs::symlink_status(dir / c.name).type(), c.after);
        // A refused rename leaves the temporary file behind. After a successful one there is
        // nothing to remove, which fs::remove reports without throwing.
        fs::remove(dir / "temp");
    }
    EXPECT_EQ(ReadBytes("victim"), "victim");
    ExpectOnly({"fifo", "folder", "link", "missing", "node", "plain", "victim"});
}

TEST_F(FileReplaceTest, ATemporaryNameFitsWhateverTheNameOfTheTarget)
{
    // 255 bytes, the most a name may have; two-byte characters are never cut in half.
    for (const std::string& name : {std::string(255, 'n'), "a" + [] {
                                        // One byte plus 127 pairs is again 255. The odd leading
                                        // byte puts the pairs out of step with an even cut.
                                        std::string s;
                                        for (int i = 0; i < 127; ++i)
                                            s += "\xC3\xA9";
                                        return s;
                                    }()}) {
        std::string problem;
        ASSERT_TRUE(platform::ReplaceFileWithBytes(PathOf(name), "long", 4, problem)) << problem;
        EXPECT_EQ(ReadBytes(name), "long");
        std::string prefix = platform::TempPrefixFor(PathOf(name));
        std::string leaf = fs::path(prefix).filename().string();
        // Six letters are still to be added to the prefix. With ".tmp." that leaves 255 - 6 - 5 =
        // 244 bytes for the name, and a cut there would split a pair after the leading "a".
        EXPECT_LE(leaf.size() + 6, 255u);
        EXPECT_EQ(leaf.substr(leaf.size() - 5), ".tmp.");
        // The byte before ".tmp." is the last one kept of the name. A UTF-8 lead byte such as 0xC3
        // has both top bits set and would mean its second byte was cut off; 0xA9 masks to 0x80 and
        // "n" to 0x40.
        EXPECT_NE(static_cast<unsigned char>(leaf[leaf.size() - 6]) & 0xC0, 0xC0);
        fs::remove(dir / name);
    }
    ExpectOnly({});
}

TEST_F(FileReplaceTest, StaleTemporaryFilesOfThePathGoAfterAMinute)
{
    WriteBytes("out.dat.tmp.abc123", "killed");  // stale, of our pattern
    WriteBytes("out.dat.tmp.def456", "writing");  // young: another writer's
    WriteBytes("out.dat.tmp.ABC123", "killed");  // not our letters
    WriteBytes("out.dat.tmp.abc1234", "killed");  // not our length
    WriteBytes("other.dat.tmp.abc123", "killed");  // another file's
    // Past the one-minute limit. The near misses are aged too, so only their names can save them,
    // while def456 keeps its fresh time and is saved by its age.
    auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    for (const char* name : {"out.dat.tmp.abc123", "out.dat.tmp.ABC123", "out.dat.tmp.abc1234", "other.dat.tmp.abc123"})
        fs::last_write_time(dir / name, old);
    std::string problem;
    ASSERT_TRUE(platform::ReplaceFileWithBytes(PathOf("out.dat"), "x", 1, problem)) << problem;
    ExpectOnly({"other.dat.tmp.abc123", "out.dat", "out.dat.tmp.ABC123", "out.dat.tmp.abc1234", "out.dat.tmp.def456"});
}

TEST_F(FileReplaceTest, TheNewFileKeepsTheOldOnesAccessOrIsTheOwnersOnly)
{
    WriteBytes("shared", "old");
    fs::permissions(dir / "shared", fs::perms(0640));
    std::string problem;
    ASSERT_TRUE(platform::ReplaceFileWithBytes(PathOf("shared"), "new", 3, problem));
    EXPECT_EQ(fs::status(dir / "shared").permissions() & fs::perms::all, fs::perms(0640));
    // OwnerOnly overrules the access of the old file: 0640 becomes 0600.
    ASSERT_TRUE(platform::ReplaceFileWithBytes(PathOf("shared"), "new", 3, problem, platform::FileAccessFor::OwnerOnly));
    EXPECT_EQ(fs::status(dir / "shared").permissions() & fs::perms::all, fs::perms(0600));
}

TEST_F(FileReplaceTest, AFifoIsNotReadAsAFile)
{
    // Reading it whole used to wait forever for a writer.
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    std::string bytes, problem;
    // The last argument is the most bytes accepted. No writer ever opens the fifo, so the call
    // must refuse it without waiting for data.
    EXPECT_FALSE(platform::ReadPlainFile(PathOf("fifo"), bytes, problem, 100));
    EXPECT_NE(problem.find("not a plain file"), std::string::npos);
    platform::NativeFile file;
    EXPECT_EQ(file.Open(PathOf("fifo"), platform::FileAccess::Read), platform::FileError::AccessDenied);
    WriteBytes("plain", "12345");
    // A file of exactly the limit is accepted, and one byte over it is refused.
    EXPECT_TRUE(platform::ReadPlainFile(PathOf("plain"), bytes, problem, 5));
    EXPECT_EQ(bytes, "12345");
    EXPECT_FALSE(platform::ReadPlainFile(PathOf("plain"), bytes, problem, 4));
}

} // namespace
