/*
 * Checks that LHolder keeps its own copy of a value: changing the source variable afterwards
 * leaves it alone, and only SetValue replaces it.
 */
#include "NBFramework/Utilities/Storage/Holder.h"

#include <gtest/gtest.h>

#include <string>

namespace NBTest
{

TEST(HolderTest, HoldsACopyOfTheValue)
{
    unsigned count = 12;
    NB::RCPtr<NB::LHolder<unsigned>> holder = NB::LHolder<unsigned>::Create(count);
    count = 13;
    EXPECT_EQ(holder->GetValue(), 12u);
    holder->SetValue(14);
    EXPECT_EQ(holder->GetValue(), 14u);
    EXPECT_NE(std::wstring(holder->ToString().GetData()).find(L"LHolder"), std::wstring::npos);
}

} // namespace NBTest
