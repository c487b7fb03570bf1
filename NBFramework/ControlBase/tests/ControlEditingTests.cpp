// The control's edit target: the nearest control up the tree that supports editing, and the base's
// answers for a control that doesn't.

#include "NBFramework/ControlBase/tests/ControlTestSupport.h"

#include <gtest/gtest.h>

using namespace NB;
using namespace NBTest;

namespace
{

class EditableControl : public CountedControl
{
public:
    using CountedControl::CountedControl;
    // This answer is enough to become an edit target; the search doesn't ask whether any command
    // can be carried out.
    bool SupportsEditing() const override { return true; }
};

// Claims editing but forgets to carry the commands out.
class ForgetfulEditor : public CountedControl
{
public:
    using CountedControl::CountedControl;
    bool SupportsEditing() const override { return true; }
};

class ControlEditingTest : public ::testing::Test
{
protected:
    // Runs after the test body's references have ended, so a control counted here is held by
    // something else.
    void TearDown() override { EXPECT_EQ(CountedControl::sAlive, 0) << "a test leaked controls"; }
};

} // namespace

TEST_F(ControlEditingTest, TheEditTargetIsTheNearestControlUpTheTreeThatEdits)
{
    const RCPtr<CountedControl> top(new CountedControl(nullptr, L"top"));
    const RCPtr<EditableControl> editor(new EditableControl(top.Get(), L"editor"));
    const RCPtr<CountedControl> inner(new CountedControl(editor.Get(), L"inner"));
    const RCPtr<EditableControl> nested(new EditableControl(inner.Get(), L"nested"));
    // The chain runs top, editor, inner, nested, leaf, with two editing controls in it, so the
    // nearest one can be told from the highest.
    const RCPtr<CountedControl> leaf(new CountedControl(nested.Get(), L"leaf"));

    EXPECT_EQ(leaf->GetEditTarget(), nested);
    // The search begins with the control itself, so one that edits is its own target.
    EXPECT_EQ(nested->GetEditTarget(), nested);
    // The search goes up and never down: the editing child below is passed over for the parent.
    EXPECT_EQ(inner->GetEditTarget(), editor);
    EXPECT_EQ(top->GetEditTarget(), nullptr) << "nothing above edits";
}

TEST_F(ControlEditingTest, TheBaseCanDoNoCommandAndRefusesToCarryOneOut)
{
    // A control that claims editing is used here, so the refusals below come from the base's
    // command methods and not from a missing claim.
    const RCPtr<ForgetfulEditor> control(new ForgetfulEditor(nullptr, L"editor"));
    for (int command : {kEditDelete, kEditCut, kEditCopy, kEditPaste})
        EXPECT_FALSE(control->CanPerformEdit(command));
    EXPECT_FALSE(RCPtr<CountedControl>(new CountedControl(nullptr, L"plain"))->SupportsEditing());
    // Written out instead of using a throw assertion because the message is checked as well. FAIL
    // ends the test when nothing is thrown.
    try
    {
        control->PerformEdit(kEditCopy);
        FAIL() << "PerformEdit of the base did not throw";
    }
    catch (const std::logic_error& e)
    {
        const std::string text = e.what();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; whatever follows the method's name in the message is left open.
        EXPECT_EQ(
            text.rfind(
                "Logic Error : LControl::PerformEdit must be overridden : NB::LControl::PerformEdit : ", 0),
            0u)
            << text;
    }
}
