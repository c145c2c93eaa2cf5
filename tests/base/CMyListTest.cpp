/*
 * Tests CMyList, a doubly linked list of element pointers. Removal at the head, middle and tail
 * must leave both the next and prev links consistent. An owning list hands each element it drops
 * to its free function, whether on remove or at destruction. A borrowing list never calls that
 * function.
 */
#include "base/CMyList.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
struct Item {
    int value;
};

std::vector<int> Values(const CMyList<Item> &list)
{
    std::vector<int> values;
    for (Item *item : list)
        values.push_back(item->value);
    return values;
}

std::vector<int> ValuesBackwards(const CMyList<Item> &list)
{
    std::vector<int> values;
    // Walking from last() through prev checks the back links, which forward iteration would not
    // catch.
    for (auto *node = list.last(); node; node = node->prev)
        values.push_back(node->element->value);
    return values;
}

// Records the order in which the free function receives elements.
std::vector<int> freed;
void RecordFree(Item *item)
{
    freed.push_back(item->value);
}
}  // namespace

TEST(CMyList, RemovingFirstMiddleAndLastKeepsBothDirectionsLinked)
{
    Item items[5] = {{0}, {1}, {2}, {3}, {4}};
    CMyList<Item> list(ListMode::Borrowing);
    for (Item &item : items)
        ASSERT_TRUE(list.append(&item));
    EXPECT_EQ(list.count(), 5u);

    list.remove(list.findNode([](Item *i) { return i->value == 2; }));
    // After 2, then the head 0 and the tail 4 are removed, only 1 and 3 remain. at() counts from
    // zero and gives null past the end.
    list.remove(list.first());
    list.remove(list.last());
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(ValuesBackwards(list), (std::vector<int>{3, 1}));
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.at(1)->value, 3);
    EXPECT_EQ(list.at(2), nullptr);

    list.removeAll();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(list.last(), nullptr);
    // The list is still usable after removeAll.
    EXPECT_TRUE(list.append(&items[4]));
    EXPECT_EQ(Values(list), (std::vector<int>{4}));
}

TEST(CMyList, OwningListCallsFreeFunctionBeforeDeletingOnRemoveAndDestruction)
{
    freed.clear();
    {
        CMyList<Item> list(ListMode::Owning, RecordFree);
        for (int v = 0; v < 3; ++v)
            ASSERT_TRUE(list.append(new Item{v}));
        list.remove(list.findNode([](Item *i) { return i->value == 1; }));
        EXPECT_EQ(freed, (std::vector<int>{1}));
    }
    // Element 1 was freed on remove; the rest follow at destruction in list order, 0 then 2.
    EXPECT_EQ(freed, (std::vector<int>{1, 0, 2}));
}

TEST(CMyList, BorrowingListLeavesElementsAlone)
{
    freed.clear();
    Item item{7};
    {
        CMyList<Item> list(ListMode::Borrowing, RecordFree);
        list.append(&item);
        // A borrowing list accepts the same pointer twice.
        list.append(&item);
    }
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(item.value, 7);
}
