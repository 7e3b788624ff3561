/*
 * Checks which addresses may go to the desktop's opener, and how that opener is started. The first
 * test judges text alone. The others let OpenUrl search a PATH of their own, and it returns 0 or
 * an errno value.
 */
#include "platform/UrlOpener.h"

#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

TEST(UrlOpenerTest, OnlyWebAddressesAreOpenable)
{
    // A text that begins with a dash could be taken for an option by the opener. Blanks are
    // allowed, but a line break is not.
    struct Case {
        const char* url;
        bool openable;
    } cases[] = {
        {"http://localhost/register/adult.html", true},
        {"https://example.com/a?b=c&d=e", true},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"-http://x/", false},
        {"mailto:someone@example.com", false},
        {"javascript:alert(1)", false},
        {"http://x/ --version", true},  // one argument, blanks and all
        {"http://x/\n--version", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::IsOpenableUrl(c.url), c.openable) << c.url;
}

class UrlOpenerRunTest : public TempFolderTest {
protected:
    UrlOpenerRunTest() : TempFolderTest("urlopen") {}
    SavedEnvironment environment{"PATH"};
};

TEST_F(UrlOpenerRunTest, AddressIsTheOpenersOneArgument)
{
    // A stand-in opener that records its arguments, one a line, then renames the record
    // into place so that the test never reads half of it.
    WriteBytes("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"" + PathOf("args.tmp") +
                                   "\"\nmv \"" + PathOf("args.tmp") + "\" \"" + PathOf("args") + "\"\n");
    std::filesystem::permissions(dir / "bin/xdg-open", std::filesystem::perms::owner_all);
    setenv("PATH", (PathOf("bin") + ":/usr/bin:/bin").c_str(), 1);

    EXPECT_EQ(platform::OpenUrl("http://localhost/a\rb"), EINVAL);
    // The $(id) must arrive as it is, which shows that no shell expands the address.
    ASSERT_EQ(platform::OpenUrl("http://localhost/page?x=1&y=$(id)"), 0);
    // Waits at most 500 times 10 ms, or 5 seconds, as the script may still be running when OpenUrl
    // returns.
    for (int i = 0; i < 500 && !std::filesystem::exists(dir / "args"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadBytes("args"), "[http://localhost/page?x=1&y=$(id)]\n");
}

TEST_F(UrlOpenerRunTest, WithoutAnOpenerNothingStarts)
{
    setenv("PATH", PathOf("nothing-here").c_str(), 1);
    EXPECT_EQ(platform::OpenUrl("http://localhost/"), ENOENT);
}

} // namespace
