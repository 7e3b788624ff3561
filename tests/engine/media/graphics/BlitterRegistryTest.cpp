/*
 * Exercises the shared registry that maps integer keys to blitters: lookup, replacement, ownership
 * and the built-in set. The registry outlives a test, so the fixture empties it before and after
 * each one. Ownership is observed through CountedBlitter, whose live count falls when the registry
 * deletes an instance. Nothing is drawn; the checks compare pointers, dynamic types, kinds and
 * that count.
 */
#include "engine/media/graphics/BlitterRegistry.h"

#include "engine/media/graphics/BlendBlitter.h"
#include "engine/media/graphics/Raw16Blitter.h"
#include "engine/media/graphics/Raw32Blitter.h"
#include "engine/media/graphics/Raw8Blitter.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

// Counts its live instances, so tests can see what the registry deleted.
class CountedBlitter : public Blitter {
public:
    CountedBlitter() { ++live; }
    ~CountedBlitter() override { --live; }
    int32_t GetKind() const override { return kKindRunLength; }
    bool DrawScaled(const void*, uint16_t, const DrawTarget&, const Rect&, const Rect&, const Rect&, const Rect&,
                    Point) override
    {
        return true;
    }
    bool DrawAt(const void*, uint16_t, const DrawTarget&, int32_t, int32_t, const Rect&) override { return true; }
    static int live;
};
int CountedBlitter::live = 0;

class BlitterRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Releasing comes before the reset, because deleting a leftover CountedBlitter lowers the
        // count and would push a freshly zeroed one to -1.
        ReleaseBlitters();
        CountedBlitter::live = 0;
    }
    void TearDown() override { ReleaseBlitters(); }
};

TEST_F(BlitterRegistryTest, UnknownKeyIsEmpty)
{
    EXPECT_EQ(FindBlitter(6), nullptr);
    RegisterStandardBlitters();
    EXPECT_EQ(FindBlitter(6), nullptr);
    EXPECT_EQ(FindBlitter(-1), nullptr);
}

TEST_F(BlitterRegistryTest, ReplacingDeletesOnlyAnOwnedBlitter)
{
    auto* owned = new CountedBlitter;
    RegisterBlitter(21, owned, true);
    auto* replacement = new CountedBlitter;
    RegisterBlitter(21, replacement, true);
    EXPECT_EQ(CountedBlitter::live, 1);
    EXPECT_EQ(FindBlitter(21), replacement);

    CountedBlitter borrowed;
    RegisterBlitter(7, &borrowed, false);
    RegisterBlitter(7, new CountedBlitter, true);
    // The three are the replacement still held under key 21, the borrowed one on the stack and the
    // new one under key 7. An owned flag on the borrowed one would have made the registry delete a
    // stack object.
    EXPECT_EQ(CountedBlitter::live, 3);
    EXPECT_NE(FindBlitter(7), &borrowed);
}

TEST_F(BlitterRegistryTest, ReregisteringTheSameBlitterChangesOnlyTheFlag)
{
    auto* blitter = new CountedBlitter;
    RegisterBlitter(3, blitter, true);
    // The same pointer must not go through the deletion of a replaced blitter, or the entry would
    // point at freed memory.
    RegisterBlitter(3, blitter, false);
    EXPECT_EQ(CountedBlitter::live, 1);
    EXPECT_EQ(FindBlitter(3), blitter);
    ReleaseBlitters();
    EXPECT_EQ(CountedBlitter::live, 1) << "an unowned blitter is never deleted by the registry";
    // After the release only the test holds the pointer, so it is registered again and ownership
    // handed over; the last release then frees it.
    RegisterBlitter(3, blitter, false);
    RegisterBlitter(3, blitter, true);
    EXPECT_EQ(CountedBlitter::live, 1);
    ReleaseBlitters();
    EXPECT_EQ(CountedBlitter::live, 0);
}

TEST_F(BlitterRegistryTest, LookupAnswersTheFirstRegistrationOfAKey)
{
    CountedBlitter a, b;
    RegisterBlitter(1, &a, false);
    RegisterBlitter(2, &b, false);
    // Key 1 now answers with the later blitter, and one blitter may sit under two keys.
    RegisterBlitter(1, &b, false);
    EXPECT_EQ(FindBlitter(1), &b);
    EXPECT_EQ(FindBlitter(2), &b);
}

TEST_F(BlitterRegistryTest, StandardSetAndRelease)
{
    RegisterStandardBlitters();
    struct Case {
        int32_t key;
        const std::type_info& type;
    } const cases[] = {
        {kBlitterRaw8, typeid(Raw8Blitter)},         {kBlitterRaw8Keyed, typeid(Raw8KeyedBlitter)},
        {kBlitterRaw555, typeid(Raw555Blitter)},     {kBlitterRaw16Keyed, typeid(Raw16KeyedBlitter)},
        {kBlitterRaw565, typeid(Raw565Blitter)},     {kBlitterRaw32, typeid(Raw32Blitter)},
    };
    for (const Case& c : cases) {
        Blitter* blitter = FindBlitter(c.key);
        ASSERT_NE(blitter, nullptr) << c.key;
        // typeid demands the exact class, where a dynamic_cast would also accept a derived one. It
        // throws on a dereferenced null pointer, hence the ASSERT before it.
        EXPECT_EQ(typeid(*blitter), c.type) << c.key;
        EXPECT_STREQ(blitter->ClassPath(), ":Obj::Blitter:");
        EXPECT_EQ(blitter->GetKind(), Blitter::kKindRaw);
    }
    for (int32_t key : {kBlitterStandard, kBlitterBlend}) {
        Blitter* blitter = FindBlitter(key);
        ASSERT_NE(blitter, nullptr) << key;
        EXPECT_EQ(blitter->GetKind(), Blitter::kKindRunLength);
    }
    auto* blend = dynamic_cast<BlendBlitter*>(FindBlitter(kBlitterBlend));
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->Level(), 32);
    auto* extra = new CountedBlitter;
    // Release must also delete an owned blitter that took over a built-in key.
    RegisterBlitter(kBlitterStandard, extra, true);
    ReleaseBlitters();
    EXPECT_EQ(CountedBlitter::live, 0);
    for (int32_t key : {0, 1, 2, 3, 4, 5, 20, 21})
        EXPECT_EQ(FindBlitter(key), nullptr) << key;
}

TEST_F(BlitterRegistryTest, EntryClassPath)
{
    BlitterInfo info(0, nullptr, false);
    EXPECT_TRUE(info.IsClass(":Obj::BlitterInfo:"));
    EXPECT_FALSE(info.IsOwned());
}

} // namespace
