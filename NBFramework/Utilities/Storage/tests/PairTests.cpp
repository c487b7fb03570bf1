/*
 * Checks LPair, the counted pair whose text comes from an optional function applied to its key,
 * and the plain Pair, which compares member by member.
 */
#include "NBFramework/Utilities/Storage/Pair.h"

#include <gtest/gtest.h>

#include <string>

namespace NBTest
{

static NB::String KeyText(const int& key) { return NB::String::Format(L"key %d", key); }

TEST(PairTest, CountedPairTextComesFromItsKey)
{
    auto pair = NB::LPair<int, double, &KeyText>::Create(40, 1.5);
    EXPECT_EQ(std::wstring(pair->ToString().GetData()), L"key 40");
    EXPECT_EQ(pair->GetValue(), 1.5);
    pair->SetValue(2.5);
    EXPECT_EQ(pair->GetValue(), 2.5);
}

TEST(PairTest, CountedPairWithoutTextFunctionGivesItsClassName)
{
    auto pair = NB::LPair<int, int>::Create(1, 2);
    // Without a text function the class name stands in; only part of it is searched for.
    EXPECT_NE(std::wstring(pair->ToString().GetData()).find(L"NB::LPair"), std::wstring::npos);
}

TEST(PairTest, PlainPairsCompareBothMembers)
{
    EXPECT_EQ((NB::Pair<int, char>{1, 'a'}), (NB::Pair<int, char>{1, 'a'}));
    // Equal keys are not enough: the pairs differ in the second member alone.
    EXPECT_NE((NB::Pair<int, char>{1, 'a'}), (NB::Pair<int, char>{1, 'b'}));
}

} // namespace NBTest
