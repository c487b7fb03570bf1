/*
 * Checks CreateControl against small classes that record each build step in static state instead
 * of doing real work. The creator gets an out pointer, a parent and a descriptor, and the tests
 * then read back the steps, the number of living widgets and the pointer. One test follows a
 * successful build; the other makes each of the four steps throw in turn. Because the record and
 * the name of the failing step are static, the fixture clears both before a test starts.
 */
#include "NBFramework/Application/ControlCreator.h"

#include "NBFramework/Utilities/Storage/StringT.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace NB;

namespace
{

// The parts of a skin descriptor and a control that a creator uses.
class Descriptor : public virtual LRefCountedObject
{
public:
    const String& GetName() const { return mName; }

private:
    String mName = L"okButton";
};

class Widget : public virtual LRefCountedObject
{
public:
    Widget(Widget* parent, const String& name) : mParent(parent), mName(name) { ++sAlive; }
    ~Widget() override { --sAlive; }

    void BuildFromSkin(const RCPtr<Descriptor>&) { Step("BuildFromSkin"); }
    void CreateSubControls(const RCPtr<Descriptor>&) { Step("CreateSubControls"); }
    void Initialize() { Step("Initialize"); }
    void OnInitialized() { Step("OnInitialized"); }

    // The build steps all pass through here, so the record also tells whether mCreated was already
    // set: a step run too late would appear as "Initialize after created" and fail the comparison.
    // Recording comes before the throw, so a failing step is still listed.
    void Step(const char* name)
    {
        sSteps.push_back(std::string(name) + (mCreated ? " after created" : ""));
        if (sFailAt == name)
            throw std::runtime_error(name);
    }

    Widget* mParent;
    String mName;
    bool mCreated = false;

    // Goes up in the constructor and down in the destructor, so an unchanged count across a call
    // means the call left no extra widget alive.
    static inline int sAlive = 0;
    static inline std::vector<std::string> sSteps;
    static inline std::string sFailAt;
};

// A second class, so the creator is shown to build the class it is named for.
class Knob : public Widget
{
public:
    using Widget::Widget;
};

using WidgetCreator = RCPtr<Widget>& (*)(RCPtr<Widget>&, Widget*, const RCPtr<Descriptor>&);

class CreateControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Widget::sSteps.clear();
        Widget::sFailAt.clear();
    }

    RCPtr<Descriptor> mDescriptor{new Descriptor};
};

} // namespace

TEST_F(CreateControlTest, BuildsNamedUnderItsParentAndMarksItCreatedLast)
{
    RCPtr<Widget> parent(new Widget(nullptr, L"panel"));
    Widget::sSteps.clear();
    // This pointer type fixes the signature to the base class for both the out pointer and the
    // result, while the class to build is still Knob.
    const WidgetCreator creator = &CreateControl<Knob>;
    RCPtr<Widget> control;
    RCPtr<Widget>& result = creator(control, parent.Get(), mDescriptor);

    EXPECT_EQ(&result, &control);
    ASSERT_TRUE(control);
    EXPECT_NE(dynamic_cast<Knob*>(control.Get()), nullptr);
    EXPECT_EQ(control->mParent, parent.Get());
    EXPECT_EQ(control->mName, String(L"okButton"));
    EXPECT_TRUE(control->mCreated);
    EXPECT_EQ(control->GetRefCount(), 1) << "the creator's own reference is gone";
    const std::vector<std::string> expected = {"BuildFromSkin", "CreateSubControls", "Initialize",
                                               "OnInitialized"};
    EXPECT_EQ(Widget::sSteps, expected);
}

TEST_F(CreateControlTest, AFailingStepReleasesTheControlAndLeavesTheOutPointer)
{
    const char* const failingSteps[] = {"BuildFromSkin", "CreateSubControls", "Initialize", "OnInitialized"};
    for (const char* step : failingSteps)
    {
        Widget::sFailAt = step;
        RCPtr<Widget> before(new Widget(nullptr, L"before"));
        // Shares an existing widget, so the out pointer holds something that a failed call could
        // wrongly replace.
        RCPtr<Widget> control = before;
        // Taken after "before" exists, so that widget is included; once the exception has unwound,
        // the half-built control must no longer add to it.
        const int alive = Widget::sAlive;
        EXPECT_THROW(CreateControl<Widget>(control, static_cast<Widget*>(nullptr), mDescriptor),
                     std::runtime_error)
            << step;
        EXPECT_EQ(control.Get(), before.Get()) << step;
        EXPECT_EQ(Widget::sAlive, alive) << step;
    }
}
