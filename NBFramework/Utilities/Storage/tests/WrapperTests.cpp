/*
 * Checks the counted wrapper objects: a wrapped string gives back its own text, a tag lives as
 * long as the object it is attached to, and a wrapped variant is a copy independent of its source.
 */
#include "NBFramework/Utilities/Storage/Wrapper.h"
#include "NBFramework/Utilities/Storage/Variant.h"
#include "NBFramework/Utilities/Storage/tests/Probe.h"

#include <gtest/gtest.h>

#include <string>

namespace NBTest
{

TEST(WrapperTest, WrappedStringIsItsOwnText)
{
    auto text = NB::LWrapperStringable<>::Create(NB::String(L"Kick 1"));
    EXPECT_EQ(std::wstring(text->ToString().GetData()), L"Kick 1");
    EXPECT_TRUE(text->GetString() == L"Kick 1");
    auto empty = NB::LWrapperStringable<>::Create();
    EXPECT_TRUE(empty->GetString().IsEmpty());
}

TEST(WrapperTest, TagIsReleasedWithItsObject)
{
    // Counting from the value at the start keeps probes alive elsewhere from upsetting the result.
    const int aliveBefore = LProbe::sAlive;
    {
        auto item = NB::LWrapperStringable<>::Create(NB::String(L"item"));
        EXPECT_FALSE(item->GetTag());
        item->SetTag(LProbe::Create());
        EXPECT_EQ(LProbe::sAlive, aliveBefore + 1);
    }
    EXPECT_EQ(LProbe::sAlive, aliveBefore);
}

TEST(WrapperTest, WrapperDeepCopiesTheValue)
{
    NB::Variant text;
    text.SetString("abc");
    auto wrapped = NB::LWrapper<NB::Variant>::Create(text);
    EXPECT_EQ(*wrapped, text);
    EXPECT_NE(wrapped->GetString(), text.GetString());
    // Unlike the stringable wrapper, the plain one answers ToString with text naming the wrapper
    // type, not the wrapped value.
    EXPECT_NE(std::wstring(wrapped->ToString().GetData()).find(L"LWrapper"), std::wstring::npos);
}

} // namespace NBTest
