/*
 * Checks text searching, editing, slicing and comparison, and the parsing and printing of decimal
 * integers. Most calls report through a result code and pass their answer back by reference, so
 * the tests check both, above all what the output or the text holds after a refusal.
 */
#include "platform/base/String.h"
#include "platform/base/Integer.h"

#include <gtest/gtest.h>

using namespace Osp::Base;

TEST(String, SearchesForwardAndBackward)
{
    String s("/a.b/pic.tar.gz");
    int i = 0;
    EXPECT_EQ(s.IndexOf(String("."), 0, i), E_SUCCESS);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(s.LastIndexOf(String("."), s.GetLength() - 1, i), E_SUCCESS);
    EXPECT_EQ(i, 12);
    // Searching back from 11 skips the dot at 12, so the one at 8 is found.
    EXPECT_EQ(s.LastIndexOf(u'.', 11, i), E_SUCCESS);
    EXPECT_EQ(i, 8);
    EXPECT_EQ(s.IndexOf(String("x"), 0, i), E_OBJ_NOT_FOUND);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(s.IndexOf(String("."), 99, i), E_OUT_OF_RANGE);
}

TEST(String, EditsRefuseOutOfRangeAndLeaveTheText)
{
    String s("pic.jpg");
    EXPECT_EQ(s.Insert(String(" ("), 3), E_SUCCESS);
    // The number goes in as its decimal text: "pic (.jpg" becomes "pic (1.jpg".
    EXPECT_EQ(s.Insert(1, 5), E_SUCCESS);
    EXPECT_EQ(s.Insert(String(")"), 6), E_SUCCESS);
    EXPECT_EQ(s, String("pic (1).jpg"));
    EXPECT_EQ(s.Insert(String("x"), 99), E_OUT_OF_RANGE);
    // The text has 11 units and 8 + 4 is 12, so nothing is removed, not even the three units that
    // exist.
    EXPECT_EQ(s.Remove(8, 4), E_OUT_OF_RANGE);
    EXPECT_EQ(s, String("pic (1).jpg"));
    String sub;
    EXPECT_EQ(s.SubString(4, 3, sub), E_SUCCESS);
    EXPECT_EQ(sub, String("(1)"));
    EXPECT_EQ(s.SubString(4, 99, sub), E_OUT_OF_RANGE);
    EXPECT_TRUE(s.StartsWith(String("(1)"), 4));
    EXPECT_TRUE(s.EndsWith(String(".jpg")));
    EXPECT_FALSE(s.EndsWith(String(".JPG")));
}

TEST(String, KeepsSixteenBitUnitsAndUtf8)
{
    String s(u"Gr\u00FC\u00DFe \U0001F600");
    EXPECT_EQ(s.GetLength(), 8); // the emoji is a surrogate pair
    EXPECT_EQ(String(s.ToUtf8().c_str()), s);
    EXPECT_TRUE(String("ABC").Equals(String("abc"), false));
    EXPECT_LT(String("a").CompareTo(String("b")), 0);
}

TEST(Integer, ParsesOnlyWholeDecimalNumbers)
{
    struct Case
    {
        const char* text;
        result r;
        int value;
    };
    const Case cases[] = {
        {"0", E_SUCCESS, 0},
        {"-2", E_SUCCESS, -2},
        {"+7", E_SUCCESS, 7},
        {"2147483647", E_SUCCESS, 2147483647},
        {"-2147483648", E_SUCCESS, -2147483647 - 1},
        {"2147483648", E_NUM_FORMAT, 42},
        {"", E_NUM_FORMAT, 42},
        {"-", E_NUM_FORMAT, 42},
        {"+-1", E_NUM_FORMAT, 42},
        {"1,", E_NUM_FORMAT, 42},
        {" 1", E_NUM_FORMAT, 42},
        {"0x10", E_NUM_FORMAT, 42},
        {"١", E_NUM_FORMAT, 42},
    };
    for (const Case& c : cases) {
        // 42 is a marker: a failed parse must leave it in place.
        int v = 42;
        EXPECT_EQ(Integer::Parse(String(c.text), v), c.r) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(Integer::ToString(-15), String("-15"));
}
