/*
 * Pins down who deletes the elements of the collections and what bad indexes and empty containers
 * answer. ArrayList holds Object pointers and deletes them only when a call says so; ArrayListT
 * and QueueT hold plain values and leave whatever these point to alone. Tracked elements write
 * their id into a vector as they die, so a test can compare exactly which were deleted and in what
 * order.
 */
#include "platform/base/ArrayList.h"
#include "platform/base/ArrayListT.h"
#include "platform/base/Integer.h"
#include "platform/base/QueueT.h"
#include "platform/base/String.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Osp::Base;
using namespace Osp::Base::Collection;

namespace {

// Notes its own deletion, so the tests see exactly which elements a call deletes.
class Tracked : public Object
{
public:
    // The vector is held by reference and written to by the destructor, so it must outlive each
    // element.
    Tracked(int id, std::vector<int>& deleted) : mId(id), mDeleted(deleted) {}
    ~Tracked() override { mDeleted.push_back(mId); }

private:
    int mId;
    std::vector<int>& mDeleted;
};

} // namespace

TEST(ArrayList, DeletesOnlyWhatItIsToldToDelete)
{
    std::vector<int> deleted;
    // Made outside the inner block with id 0, to be checked after the list itself is gone.
    auto* kept = new Tracked(0, deleted);
    {
        ArrayList list;
        ASSERT_EQ(list.Construct(), E_SUCCESS);
        // The list now holds ids 1 to 5, and `kept` follows at index 5.
        for (int i = 0; i < 5; ++i) list.Add(new Tracked(i + 1, deleted));
        list.Add(kept);

        EXPECT_EQ(list.RemoveAt(0, true), E_SUCCESS);
        EXPECT_EQ(deleted, (std::vector<int>{1}));
        // This is id 2. Once removed without deletion it belongs to the test, and deleting it by
        // hand adds the 2 that the next comparison expects.
        Object* taken = list.GetAt(0);
        EXPECT_EQ(list.RemoveAt(0), E_SUCCESS);
        EXPECT_EQ(deleted, (std::vector<int>{1})) << "removed without deallocate stays alive";
        delete taken;

        // Id 7 takes the place of id 3, which the last argument has deleted.
        EXPECT_EQ(list.SetAt(new Tracked(7, deleted), 0, true), E_SUCCESS);
        EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
        // Deleting the old element here would leave the list holding a dangling pointer to the new
        // one.
        EXPECT_EQ(list.SetAt(list.GetAt(0), 0, true), E_SUCCESS) << "same element: not deleted";
        EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
        // The count is one past the last index. A refused call changes nothing: ids 7, 4, 5 and
        // `kept` remain, which makes four.
        EXPECT_EQ(list.RemoveAt(list.GetCount(), true), E_OUT_OF_RANGE);
        EXPECT_EQ(list.SetAt(nullptr, -1, true), E_OUT_OF_RANGE);
        EXPECT_EQ(list.GetCount(), 4);

        list.RemoveAt(list.GetCount() - 1); // `kept` leaves the list alive
        list.RemoveAll(true);
        // RemoveAll deletes from front to back, so 7, 4 and 5 join the earlier three.
        EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3, 7, 4, 5}));
        EXPECT_EQ(list.GetCount(), 0);

        auto* other = new Tracked(8, deleted);
        list.Add(other);
        list.Add(kept);
        list.RemoveAll(false);
        EXPECT_EQ(deleted.size(), 6u);
        delete other;
        // Left in the list on purpose, so the destructor has something it must not delete.
        list.Add(kept);
    } // the destructor deletes nothing
    EXPECT_EQ(deleted.size(), 7u);
    delete kept;
    EXPECT_EQ(deleted.back(), 0);
}

TEST(ArrayList, AnElementsDestructorSeesAnEmptiedList)
{
    // An element that looks at its list while it is being deleted, as an event's element may.
    class Watcher : public Object
    {
    public:
        // Holds a reference to the list that contains it, so it must be deleted before that list
        // is destroyed.
        Watcher(const IList& list, std::vector<int>& seen) : mList(list), mSeen(seen) {}
        ~Watcher() override { mSeen.push_back(mList.GetCount()); }

    private:
        const IList& mList;
        std::vector<int>& mSeen;
    };
    std::vector<int> seen;
    ArrayList list;
    list.Construct();
    for (int i = 0; i < 3; ++i) list.Add(new Watcher(list, seen));
    // The list has to give up its elements before deleting the first one. If it removed them one
    // at a time, the destructors would see other counts than three zeros.
    list.RemoveAll(true);
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 0}));
}

TEST(ArrayList, AnswersOutOfRangeAndFindsByValue)
{
    ArrayList list;
    // A refused Construct does not use the list up, as the next one succeeds. Its capacity of 2 is
    // no limit, since three elements follow.
    EXPECT_EQ(list.Construct(-1), E_INVALID_ARG);
    ASSERT_EQ(list.Construct(2), E_SUCCESS);
    list.Add(new Integer(13200619));
    list.Add(nullptr); // lists may hold null, as an event's optional argument
    list.Add(new String("fileForm"));
    // It lives on the stack, so if the list did take it, RemoveAll(true) at the end would delete
    // memory that did not come from new.
    Integer refused(1); // a refused insertion leaves the element with its caller
    EXPECT_EQ(list.InsertAt(&refused, 4), E_OUT_OF_RANGE);
    EXPECT_EQ(list.InsertAt(&refused, -1), E_OUT_OF_RANGE);
    // The order is now 5, 13200619, null, "fileForm", at indexes 0 to 3.
    list.InsertAt(new Integer(5), 0);

    // GetAt returns null both for a null element and for a bad index, so callers need the last
    // result to tell them apart. Setting a failure first proves that a successful call overwrites
    // it.
    SetLastResult(E_FAILURE);
    EXPECT_EQ(list.GetAt(1), list.GetAt(1));
    EXPECT_EQ(GetLastResult(), E_SUCCESS);
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(GetLastResult(), E_SUCCESS) << "a null element is not an error";
    EXPECT_EQ(list.GetAt(4), nullptr);
    EXPECT_EQ(GetLastResult(), E_OUT_OF_RANGE);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(GetLastResult(), E_OUT_OF_RANGE);

    // The arguments are temporaries, so only a comparison by value can find them. The search for
    // "fileForm" also has to pass two Integers and the null.
    EXPECT_EQ(list.IndexOf(Integer(13200619)), 1);
    EXPECT_EQ(list.IndexOf(String("fileForm")), 3);
    EXPECT_EQ(list.IndexOf(String("webForm")), -1);
    EXPECT_TRUE(list.Contains(Integer(5)));
    EXPECT_FALSE(list.Contains(Integer(6)));
    list.RemoveAll(true);
}

TEST(ArrayListT, HoldsValuesAndNeverDeletesWhatTheyPointTo)
{
    const String* a = new String("b.jpg");
    const String* b = new String("a.jpg");
    const String* c = new String("c.jpg");
    {
        ArrayListT<const String*> names;
        ASSERT_EQ(names.Construct(1), E_SUCCESS);
        // The refused second Construct leaves the list usable, with the three names added after
        // it.
        EXPECT_EQ(names.Construct(-3), E_INVALID_ARG);
        for (const String* s : {a, b, c}) names.Add(s);
        const String* out = nullptr;
        EXPECT_EQ(names.GetAt(3, out), E_OUT_OF_RANGE);
        EXPECT_EQ(out, nullptr) << "left alone";
        EXPECT_EQ(names.SetAt(a, 3), E_OUT_OF_RANGE);
        EXPECT_EQ(names.InsertAt(a, 4), E_OUT_OF_RANGE);
        EXPECT_EQ(names.IndexOf(c), 2);
        EXPECT_EQ(names.IndexOf(nullptr), -1);

        // The comparator looks at the texts, not the pointers: `b` is "a.jpg" and so comes first,
        // then `a`, then `c`.
        names.Sort([](const String* x, const String* y) { return x->CompareTo(*y) < 0; });
        std::vector<const String*> order;
        for (int i = 0; i < names.GetCount(); ++i) {
            names.GetAt(i, out);
            order.push_back(out);
        }
        EXPECT_EQ(order, (std::vector<const String*>{b, a, c}));
        EXPECT_EQ(names.RemoveAt(0), E_SUCCESS);
        // After the removal `a` and `c` are left at 0 and 1, so 2 is the count and no longer an
        // index.
        EXPECT_EQ(names.RemoveAt(2), E_OUT_OF_RANGE);
        EXPECT_TRUE(names.Contains(c));
        names.RemoveAll();
        names.Trim();
        EXPECT_EQ(names.GetCount(), 0);
    }
    // Still alive: the owner of the list frees them (ASan would report a double delete here).
    EXPECT_EQ(*a, String("b.jpg"));
    for (const String* s : {a, b, c}) delete s;
}

TEST(ArrayListT, SortKeepsTheOrderOfEqualElements)
{
    ArrayListT<int> values;
    values.Construct();
    for (int v : {31, 12, 22, 11, 32, 21}) values.Add(v);
    // 12 and 11 both count as 1 here, so neither sorts before the other, and 12 must stay ahead
    // because it was added first. A sort that is not stable could swap them.
    values.Sort([](int x, int y) { return x / 10 < y / 10; }); // by tens only
    std::vector<int> order;
    for (int i = 0; i < values.GetCount(); ++i) {
        int v = 0;
        values.GetAt(i, v);
        order.push_back(v);
    }
    EXPECT_EQ(order, (std::vector<int>{12, 11, 22, 21, 31, 32}));
}

TEST(QueueT, IsFirstInFirstOutAndCopiesByValue)
{
    struct Rect
    {
        int x, y, w, h;
        // EXPECT_EQ compares the rectangles by their four values through this.
        bool operator==(const Rect&) const = default;
    };
    QueueT<Rect> queue;
    ASSERT_EQ(queue.Construct(), E_SUCCESS);
    // The nines match no rectangle queued later, so any write by the failing calls would show.
    Rect out{9, 9, 9, 9};
    EXPECT_EQ(queue.Dequeue(out), E_INVALID_STATE);
    EXPECT_EQ(queue.Peek(out), E_INVALID_STATE);
    EXPECT_EQ(out, (Rect{9, 9, 9, 9})) << "left alone";
    EXPECT_TRUE(queue.IsEmpty());

    queue.Enqueue({10, 10, 100, 50}); // a crop
    queue.Enqueue({40, 20, -1, -1});  // a scale
    queue.Enqueue({0, 0, -2, 0});     // a blur
    // Taken while all three are queued, so it must still hold three after the original loses one
    // and is then emptied.
    QueueT<Rect> copy = queue;
    EXPECT_TRUE(copy == queue);

    // Peek leaves the front element in place: the Dequeue further down returns the same rectangle.
    EXPECT_EQ(queue.Peek(out), E_SUCCESS);
    EXPECT_EQ(out, (Rect{10, 10, 100, 50}));
    // Indexes count from the front, so 2 is the last one queued.
    EXPECT_EQ(queue.GetAt(2, out), E_SUCCESS);
    EXPECT_EQ(out, (Rect{0, 0, -2, 0}));
    EXPECT_EQ(queue.GetAt(3, out), E_OUT_OF_RANGE);
    EXPECT_EQ(queue.GetAt(-1, out), E_OUT_OF_RANGE);
    EXPECT_EQ(queue.Dequeue(out), E_SUCCESS);
    EXPECT_EQ(out, (Rect{10, 10, 100, 50}));
    EXPECT_EQ(queue.GetCount(), 2);
    EXPECT_TRUE(copy != queue) << "the copy is its own";
    EXPECT_EQ(copy.GetCount(), 3);
    queue.RemoveAll();
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(copy.GetCount(), 3);
}
