/*
 * Drags files from a list onto target controls, using a dropper that carries one path and one that
 * carries paths with values. StartDrag presses on the list, creates a dropper as its child and
 * hands the press over. DropAt then moves the pointer in steps and releases it, and Idle runs the
 * pass after which the dropper is gone from the list. DropBin records what reaches it, and the
 * tests compare that record along with the dropper's visibility, removal and focus. The order
 * matters: DropAt relies on the button StartDrag left pressed, and removal shows only after Idle.
 */
#include "NBFramework/Controls/FileDropper.h"

#include "WindowedControlsTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

// A list ("list") the drags start from, a target that takes drops ("bin") and one that takes none
// ("wall"); the droppers' templates are top-level, as the editor's lists create them.
const char* const kDropperTemplates = R"(
    <SubControl Class="Test.Panel" Name="host" XSizeAbs="300" YSizeAbs="200">
      <Skin Name="hostSkin" LookList="one"/>
      <SubControl Class="Framework.Label" Name="list" XPositionAbs="10" YPositionAbs="10" XSizeAbs="100" YSizeAbs="100">
        <Skin Name="listSkin" LookList="one"/>
      </SubControl>
      <SubControl Class="Test.DropBin" Name="bin" XPositionAbs="200" YPositionAbs="10" XSizeAbs="50" YSizeAbs="50">
        <Skin Name="binSkin" LookList="one"/>
      </SubControl>
      <SubControl Class="Test.DropBin" Name="wall" XPositionAbs="200" YPositionAbs="100" XSizeAbs="50" YSizeAbs="50">
        <Skin Name="wallSkin" LookList="one"/>
      </SubControl>
    </SubControl>
    <SubControl Class="Framework.FileDropper" Name="fileDropper" XSizeAbs="80" YSizeAbs="16">
      <Skin Name="dropperSkin" LookList="one"/>
    </SubControl>
    <SubControl Class="Tessery.MultiFileDropper" Name="multiFileDropper" XSizeAbs="80" YSizeAbs="32">
      <Skin Name="multiSkin" LookList="one"/>
    </SubControl>
)";

// A drop target that writes down what it was given; "wall" accepts nothing.
class DropBin : public LControl
{
public:
    using LControl::LControl;

    // Both targets are of this class, so the name alone decides which one takes the drop.
    bool CanAcceptDrop(LControl*) override { return GetName() == L"bin"; }
    HRESULT AcceptDrop(LControl* dragged) override
    {
        // A single file is recorded as its bare path, so an expected entry holds no value after
        // it.
        if (const auto* one = dynamic_cast<LFileDropper*>(dragged))
            mDropped.push_back(Text(one->GetFilePath()));
        // One index reads both lists, so whoever fills the dropper must append one value for each
        // path. Path "C:\\Kits\\one.kit" with value 7 is recorded as "C:\\Kits\\one.kit 7".
        if (const auto* many = dynamic_cast<LMultiFileDropper*>(dragged))
            for (int i = 0; i < many->GetFilePaths().GetCount(); ++i)
                mDropped.push_back(Text(many->GetFilePaths()[i]) + L" " +
                                   std::to_wstring(many->GetValues()[i]));
        return 0;
    }

    std::vector<std::wstring> mDropped;
};

class FileDropperTest : public WindowedControlsTest
{
protected:
    FileDropperTest() : WindowedControlsTest(SolidSkin("", kDropperTemplates))
    {
        // As the editor registers its own dropper type, before the skin's controls are created.
        mFactory->RegisterControlCreateFunction(L"Test.DropBin", &CreateControl<DropBin>);
        mFactory->RegisterControlCreateFunction(L"Tessery.MultiFileDropper",
                                                &CreateControl<LMultiFileDropper>);
    }

    void SetUp() override
    {
        WindowedControlsTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the lines below would go on with a bench that is not set up.
        if (HasFatalFailure())
            return;
        mList = mHost->GetSubControl(L"list");
        mBin = Child<DropBin>(L"bin");
        ASSERT_TRUE(mList && mBin);
    }

    // What a list does when a left drag starts on one of its entries: presses, drags a little,
    // then creates the dropper from its template as its own child, fills it, puts it under the
    // pointer and hands it the press.
    template <class T>
    RCPtr<T> StartDrag(const wchar_t* templateName, const std::function<void(T&)>& fill)
    {
        const PointT<long> list = Origin(*mList);
        Press(list.x + 20, list.y + 20);
        MoveTo(list.x + 25, list.y + 20);
        RCPtr<LControl> created;
        mFactory->CreateControl(created, mFactory->FindSkinSubControl(templateName), mList.Get());
        const RCPtr<T> dropper = RCPtr<T>::CastFrom(created);
        // Fatal assertions work only in functions returning void, so a failed creation goes back
        // as null and each test asserts on the result before using it.
        if (dropper == nullptr)
            return nullptr;
        fill(*dropper);
        // Only the absolute part of each position is replaced; the rest of the placement stays as
        // the template gave it. The offsets 25 and 20 are those of the last MoveTo from the list's
        // origin, and the list is the dropper's parent, so the two must change together.
        LLayoutDescriptor::PositionSpec x = dropper->GetLayout()->GetPosition(0);
        LLayoutDescriptor::PositionSpec y = dropper->GetLayout()->GetPosition(1);
        x.absolute = 25;
        y.absolute = 20;
        dropper->SetPlacement(x, dropper->GetLayout()->GetSize(0), y, dropper->GetLayout()->GetSize(1));
        // The list ends its capture before the dropper starts its own. No release comes in
        // between, so the same press carries on as the dropper's drag.
        mList->OnCaptureEnd();
        dropper->OnCaptureStart(kMouseButtonLeft, 0, 0);
        return dropper;
    }

    // Carries the pointer to a window point in steps and lets go there.
    void DropAt(long x, long y)
    {
        // A copy of the starting point, so that every step is measured from the same place while
        // the pointer moves.
        const PointT<long> from = mServices.mCursor;
        // Multiplying before dividing makes the fourth step land exactly on the target. From x 35
        // to 220 the steps are 81, 127, 173 and 220; dividing first would stop at 219.
        for (int step = 1; step <= 4; ++step)
            MoveTo(from.x + (x - from.x) * step / 4, from.y + (y - from.y) * step / 4);
        Release(x, y);
    }

    // One idle pass of the window, as its timer gives it.
    void Idle() { mRoot->ProcessNotifications(true); }

    RCPtr<LControl> mList;
    RCPtr<DropBin> mBin;
};

} // namespace

TEST_F(FileDropperTest, CarriesOneFileToTheTargetAndGoes)
{
    const RCPtr<LFileDropper> dropper = StartDrag<LFileDropper>(L"fileDropper",
                                                                [](LFileDropper& d)
                                                                {
                                                                    // Path and text differ on purpose: the bin must
                                                                    // receive the full path, not the shown name.
                                                                    d.SetFilePath(L"C:\\Samples\\kick.wav");
                                                                    d.SetText(L"kick.wav");
                                                                });
    ASSERT_TRUE(dropper);
    EXPECT_EQ(dropper->GetDragMode(), LControl::kDragAndDrop);
    EXPECT_EQ(dropper->GetDragThreshold(), 0);
    EXPECT_TRUE(dropper->GetConditions() & LControl::kLeftDrag) << "dragging from the handed-over press on";

    const PointT<long> bin = Origin(*mBin);
    DropAt(bin.x + 20, bin.y + 20);
    EXPECT_EQ(mBin->mDropped, (std::vector<std::wstring>{L"C:\\Samples\\kick.wav"}));
    EXPECT_FALSE(dropper->IsVisible()) << "hidden at once";
    // The drop hides the dropper but leaves it in the list until the idle pass. The test's own
    // reference keeps the object valid for these checks.
    EXPECT_EQ(mList->GetSubControl(L"fileDropper").Get(), static_cast<LControl*>(dropper.Get()));
    Idle();
    EXPECT_FALSE(mList->GetSubControl(L"fileDropper")) << "removed at the next idle pass";
}

TEST_F(FileDropperTest, CarriesAListOfEntriesWithTheirValues)
{
    const RCPtr<LMultiFileDropper> dropper =
        StartDrag<LMultiFileDropper>(L"multiFileDropper",
                                     [](LMultiFileDropper& d)
                                     {
                                         // Values are matched to paths by position, so 7 goes with
                                         // the first path and 9 with the second.
                                         d.GetFilePaths().Append(L"C:\\Kits\\one.kit");
                                         d.GetFilePaths().Append(L"C:\\Kits\\two.kit");
                                         d.GetValues().Append(7);
                                         d.GetValues().Append(9);
                                         d.SetText(L"one.kit\ntwo.kit");
                                     });
    ASSERT_TRUE(dropper);
    const PointT<long> bin = Origin(*mBin);
    DropAt(bin.x + 10, bin.y + 30);
    EXPECT_EQ(mBin->mDropped, (std::vector<std::wstring>{L"C:\\Kits\\one.kit 7", L"C:\\Kits\\two.kit 9"}));
    Idle();
    EXPECT_FALSE(mList->GetSubControl(L"multiFileDropper"));
}

TEST_F(FileDropperTest, ADropOnAControlThatAcceptsNothingStillRemovesIt)
{
    const RCPtr<LFileDropper> dropper =
        StartDrag<LFileDropper>(L"fileDropper", [](LFileDropper& d) { d.SetFilePath(L"C:\\a.wav"); });
    ASSERT_TRUE(dropper);
    const RCPtr<DropBin> wall = Child<DropBin>(L"wall");
    const PointT<long> at = Origin(*wall);
    DropAt(at.x + 20, at.y + 20);
    EXPECT_TRUE(wall->mDropped.empty());
    // The other target is checked too, so a refused drop must not end up there instead.
    EXPECT_TRUE(mBin->mDropped.empty());
    EXPECT_FALSE(dropper->IsVisible());
    Idle();
    EXPECT_FALSE(mList->GetSubControl(L"fileDropper"));
}

TEST_F(FileDropperTest, NeverTakesTheFocus)
{
    const RCPtr<LFileDropper> dropper =
        StartDrag<LFileDropper>(L"fileDropper", [](LFileDropper& d) { d.SetFilePath(L"C:\\a.wav"); });
    ASSERT_TRUE(dropper);
    EXPECT_TRUE(dropper->IsNotFocusable());
    // The result is not checked; what counts is that the dropper has no focus after being asked to
    // take it.
    dropper->SetFocus(true);
    EXPECT_FALSE(dropper->HasFocus());
    EXPECT_NE(mRoot->GetFocusControl(), static_cast<LControl*>(dropper.Get()));
    const PointT<long> bin = Origin(*mBin);
    DropAt(bin.x + 20, bin.y + 20);
    // Checked again after the release, since the drop must not give it the focus either.
    EXPECT_NE(mRoot->GetFocusControl(), static_cast<LControl*>(dropper.Get()));
    EXPECT_FALSE(dropper->HasFocus());
}
