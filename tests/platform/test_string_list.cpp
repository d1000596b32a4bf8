#include <gtest/gtest.h>

#include <typeinfo>

#include "platform/exceptions.h"
#include "platform/string_list.h"

TEST(StringList, AddsLinesAndJoinsThemWithCrLf) {
    TStringList list;
    EXPECT_EQ(list.Text(), "");
    EXPECT_EQ(list.Add("MinBrent"), 0);
    EXPECT_EQ(list.Add(""), 1);
    EXPECT_EQ(list.Add("0002\t1.5"), 2);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Strings(2), "0002\t1.5");
    EXPECT_EQ(list.Text(), "MinBrent\r\n\r\n0002\t1.5\r\n");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Text(), "");
}

TEST(StringList, RefusesIndexesOutsideTheList) {
    TStringList list;
    list.Add("a");
    for (const int index : {-1, 1}) {
        try {
            (void)list.Strings(index);
            ADD_FAILURE() << "no exception for " << index;
        } catch (const Exception& e) {
            EXPECT_EQ(typeid(e), typeid(EListError));
            EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
}
