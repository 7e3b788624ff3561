/*
 * Checks which font an application finds and removes when two share an id, and that fonts handed
 * to it become its own to delete. Each font writes its id to a shared list when destroyed, which
 * makes deletions and their order visible.
 */
#include "shell/app/Application.h"

#include "engine/media/fonts/Font.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A font that notes its deletion; it has no data (no loader to read from).
class CountedFont : public Font {
public:
    CountedFont(int32_t id, std::vector<int32_t>& deleted) : Font(id, "none"), m_deleted(deleted) {}
    ~CountedFont() override { m_deleted.push_back(Id()); }

private:
    std::vector<int32_t>& m_deleted;
};

TEST(ApplicationFontsTest, FindRemoveAndOwnership)
{
    // Declared outside the block so that it outlives the application, whose destructor still makes
    // fonts write here.
    std::vector<int32_t> deleted;
    {
        Application app;
        auto* first = new CountedFont(45, deleted);
        auto* second = new CountedFont(45, deleted);
        auto* other = new CountedFont(1, deleted);
        app.AddFont(first);
        app.AddFont(second);
        app.AddFont(other);
        EXPECT_EQ(app.FindFont(45), first) << "the first of the id from the head";
        EXPECT_EQ(app.FindFont(1), other);
        EXPECT_EQ(app.FindFont(2), nullptr);

        // One call takes out one font, so the second 45 is still there to be found.
        app.RemoveFont(45);
        EXPECT_EQ(deleted, std::vector<int32_t>{45});
        EXPECT_EQ(app.FindFont(45), second);
        app.RemoveFont(99);  // only traces
        EXPECT_EQ(deleted.size(), 1u);
        EXPECT_EQ(app.FindFont(1), other);
    }
    EXPECT_EQ(deleted, (std::vector<int32_t>{45, 45, 1})) << "the application deletes the fonts it still has";
}

} // namespace
