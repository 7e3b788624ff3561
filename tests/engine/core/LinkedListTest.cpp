/*
 * Exercises the linked lists of objects, integers and rectangles through insertion, sorting,
 * removal and iteration. Most object tests fill a list with Counted items, then compare the order
 * of their tags, which stay fixed while keys may repeat or change. The constructor flag decides
 * whether a list deletes its items, and the live count of Counted shows the effect. The two order
 * functions differ only for equal keys, which is what the insertion test relies on.
 */
#include "engine/core/LinkedIntList.h"
#include "engine/core/LinkedList.h"
#include "engine/core/LinkedRectList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts its live instances, so tests can see what a list deleted.
class Counted : public Obj {
public:
    // Raises the count that the destructor lowers, so a test that reads it has to set it to a
    // known value first.
    explicit Counted(double key = 0, int tag = 0) : key(key), tag(tag) { ++live; }
    ~Counted() override { --live; }
    double key;
    int tag;
    static int live;
};
int Counted::live = 0;

// True keeps the existing item in front. Equal keys give true, so a new item goes behind its
// equals.
bool NoLaterThan(Obj* existing, Obj* added)
{
    return static_cast<Counted*>(existing)->key <= static_cast<Counted*>(added)->key;
}

// Equal keys give false here, so on insertion a new item goes in front of its equals.
bool EarlierThan(Obj* existing, Obj* added)
{
    return static_cast<Counted*>(existing)->key < static_cast<Counted*>(added)->key;
}

std::vector<int> Tags(LinkedList& list)
{
    std::vector<int> tags;
    for (Iterator it(list); it.More(); it.Next())
        tags.push_back(it.ItemAs<Counted>()->tag);
    return tags;
}

TEST(LinkedListTest, ClassPathsAreExact)
{
    LinkedOrderedList ordered(false, NoLaterThan);
    LinkedList plain;
    EXPECT_TRUE(ordered.IsClass(":Obj::LinkedList::LinkedOrderedList:"));
    // The whole path is compared, so a derived list does not count as its base class.
    EXPECT_FALSE(ordered.IsClass(LinkedList::kClassPath));
    EXPECT_TRUE(plain.IsClass(":Obj::LinkedList:"));
    EXPECT_STREQ(LinkedIntOrderedList(nullptr).ClassPath(), ":Obj::LinkedIntList::LinkedIntOrderedList:");
    EXPECT_STREQ(LinkedRectList().ClassPath(), ":Obj::LinkedRectList:");
}

TEST(LinkedListTest, OrderedInsertPlacesEqualKeysByOrderFunction)
{
    LinkedOrderedList behind(true, NoLaterThan);
    behind.Insert(new Counted(1.0, 1));
    behind.Insert(new Counted(2.0, 2));
    // Passes 1.0 and the equal 2.0, giving tags 1, 2, 3; the next equal key lands behind it in
    // turn.
    behind.Insert(new Counted(2.0, 3));
    behind.Insert(new Counted(2.0, 4));
    behind.Insert(new Counted(0.5, 5));
    EXPECT_EQ(Tags(behind), (std::vector<int>{5, 1, 2, 3, 4}));

    LinkedOrderedList before(true, EarlierThan);
    before.Insert(new Counted(2.0, 1));
    before.Insert(new Counted(2.0, 2));
    EXPECT_EQ(Tags(before), (std::vector<int>{2, 1}));
}

TEST(LinkedListTest, RepositionMovesNodeAndKeepsIterator)
{
    LinkedOrderedList list(true, NoLaterThan);
    auto* a = new Counted(1.0, 1);
    list.Insert(a);
    list.Insert(new Counted(2.0, 2));
    list.Insert(new Counted(3.0, 3));

    Iterator it(list);
    ASSERT_TRUE(list.Find(a, &it));
    // Changing the key does not move the node. The list is out of order until Reposition is called
    // with an iterator on that node.
    a->key = 2.5;
    list.Reposition(it);
    // 2.5 belongs between 2.0 and 3.0, so tag 1 moves one place back, and the iterator goes with
    // it.
    EXPECT_EQ(Tags(list), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(it.Item(), a);

    a->key = 9.0;  // runs off the end
    list.Reposition(it);
    EXPECT_EQ(Tags(list), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(it.Item(), a);
    EXPECT_EQ(list.Count(), 3);
}

TEST(LinkedListTest, OwningClearDeletesItemsNonOwningLeavesThem)
{
    Counted::live = 0;
    {
        LinkedList owning(true);
        owning.Append(new Counted);
        owning.Prepend(new Counted);
        owning.Clear();
        EXPECT_EQ(Counted::live, 0);
        EXPECT_EQ(owning.Count(), 0);
        EXPECT_EQ(owning.Head(), nullptr);
        EXPECT_EQ(owning.Tail(), nullptr);
    }
    // These live in an array on the stack, so a list that deleted them would corrupt memory; they
    // may only go into a list that does not own its items.
    Counted kept[2];
    {
        LinkedList borrowing(false);
        borrowing.Append(&kept[0]);
        borrowing.Append(&kept[1]);
        borrowing.Clear();
    }
    // Neither Clear nor the destructor of the borrowing list touched the two items.
    EXPECT_EQ(Counted::live, 2);
    {
        LinkedList owning(true);
        owning.Append(new Counted);
    }  // destroyed with its item
    EXPECT_EQ(Counted::live, 2);
}

TEST(LinkedListTest, RemoveOfNullOrAbsentChangesNothing)
{
    LinkedList list(false);
    Counted a, b;
    list.Append(&a);
    list.Remove(nullptr);
    list.Remove(&b);
    EXPECT_EQ(list.Count(), 1);
    Iterator it(list);
    // Moves past the only node, so that a Find that reset the iterator on failure would show up in
    // More().
    it.Next();
    EXPECT_FALSE(list.Find(&b, &it));
    EXPECT_FALSE(it.More());  // left untouched on failure
    list.Remove(&a);
    EXPECT_EQ(list.Count(), 0);
}

TEST(LinkedListTest, InsertBeforeAndRemoveAndAdvance)
{
    LinkedList list(true);
    list.Append(new Counted(0, 1));
    list.Append(new Counted(0, 3));
    Iterator it(list);
    it.Next();
    list.InsertBefore(it, new Counted(0, 2));
    Iterator end(list);
    while (end.More())
        end.Next();
    // An iterator past the last node has no node to insert before, so the item is appended.
    list.InsertBefore(end, new Counted(0, 4));
    EXPECT_EQ(Tags(list), (std::vector<int>{1, 2, 3, 4}));

    Iterator walk(list);
    walk.Next();
    // The iterator moves to the following node as part of the removal, so a loop must not call
    // Next() as well or it would skip one.
    EXPECT_TRUE(walk.RemoveAndAdvance());
    EXPECT_EQ(walk.ItemAs<Counted>()->tag, 3);
    EXPECT_EQ(Tags(list), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(list.Count(), 3);
}

TEST(LinkedListTest, SortIsStable)
{
    LinkedList list(true);
    double keys[] = {3, 1, 2, 1, 3, 0};
    for (int i = 0; i < 6; ++i)
        list.Append(new Counted(keys[i], i));
    list.Sort(EarlierThan);
    // Keys in order are 0, 1, 1, 2, 3, 3. Tags 1 and 3 share key 1, and tags 0 and 4 share key 3;
    // each pair keeps its earlier order.
    EXPECT_EQ(Tags(list), (std::vector<int>{5, 1, 3, 2, 0, 4}));
    list.Sort(EarlierThan);  // already ordered: unchanged
    EXPECT_EQ(Tags(list), (std::vector<int>{5, 1, 3, 2, 0, 4}));
    // Sorting relinks nodes, so both ends are checked for a leftover link that would send a walk
    // round or off the list.
    EXPECT_EQ(list.Tail()->Next(), nullptr);
    EXPECT_EQ(list.Head()->Prev(), nullptr);

    LinkedList one(true);
    one.Append(new Counted(1, 7));
    one.Sort(EarlierThan);
    EXPECT_EQ(Tags(one), (std::vector<int>{7}));
}

TEST(LinkedListTest, IntAndRectLists)
{
    LinkedIntOrderedList ints([](const int32_t* a, const int32_t* b) { return *a <= *b; });
    for (int v : {5, 1, 3, 3})
        ints.Insert(v);
    std::vector<int> values;
    for (IntIterator it(ints); it.More(); it.Next())
        values.push_back(it.Value());
    EXPECT_EQ(values, (std::vector<int>{1, 3, 3, 5}));

    LinkedRectList rects;
    rects.Add(Rect(0, 0, 1, 1));
    rects.Add(Rect(1, 1, 2, 2));
    RectIterator it(rects);
    // Removes the first rectangle and leaves the iterator on the second.
    EXPECT_TRUE(it.RemoveAndAdvance());
    EXPECT_EQ(it.GetRect(), Rect(1, 1, 2, 2));
    EXPECT_EQ(rects.Count(), 1);
    rects.Clear();
    EXPECT_EQ(rects.Count(), 0);
    EXPECT_EQ(rects.Head(), nullptr);
}

} // namespace
