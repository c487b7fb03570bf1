// The kit page's browsers and kit size drop-down against the real engine, its folder monitors on the
// test's drives and the simulated module: the rows the monitors report, the filters, opening a kit
// row, a broken kit file, dragging an instrument row onto a pad, the export menus, and the sizes
// shown when the drop-down opens.

#include "NBFramework/Controls/ComboView.h"
#include "NBFramework/Controls/FileDropper.h"
#include "NBFramework/Controls/Label.h"
#include "NBFramework/Controls/ListBoxItem.h"
#include "NBFramework/Controls/PopupMenu.h"
#include "NBFramework/Controls/TextBox.h"
#include "Panel/UI/tests/BrowserTestSupport.h"
#include "Panel/UI/tests/KitEditorSkin.h"

using namespace EditorTest;
using BrowserTest::AllRows;
using BrowserTest::RowOf;
using BrowserTest::ShownRows;
using NB::LControl;
using NB::Variant;

namespace
{

constexpr uint8_t kRockLevel = 33;

// The drives hold: user kits Rock.kkt (pad 0's layer A level 33) and Broken.kkt (not a kit), an
// empty folder; preset kits Jazz\Brush.kkt; user instruments User\Snare.kin and BigKick.kin;
// preset instrument Kick.kin. The test waits until both browsers list them.
class KitBrowserTest : public KitEditorDriveTest
{
protected:
    void SetUp() override
    {
        KitEditorDriveTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        const std::wstring userKits = mDriveB.Root() + L"KITS\\";
        const std::wstring presetKits = mDriveA.Root() + L"KITS\\";
        CreateDirectoryW((userKits + L"Empty").c_str(), nullptr);
        CreateDirectoryW((presetKits + L"Jazz").c_str(), nullptr);
        SetOnModule(KitFirstID() + LayerLevelID(0, 0), kRockLevel);
        ASSERT_EQ(S_OK, mEngine->SaveKitFile((userKits + L"Rock.kkt").c_str()));
        ASSERT_EQ(S_OK, mEngine->SaveKitFile((presetKits + L"Jazz\\Brush.kkt").c_str()));
        ASSERT_TRUE(EngineTest::WriteSmallFile(userKits, L"Broken.kkt"));
        const std::wstring instruments = mDriveB.Root() + L"INSTRUMENTS\\";
        ASSERT_TRUE(CopyFileW((instruments + L"User\\Snare.kin").c_str(),
                              (instruments + L"BigKick.kin").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((instruments + L"User\\Snare.kin").c_str(),
                              (mDriveA.Root() + L"INSTRUMENTS\\Kick.kin").c_str(), FALSE));
        mKits = mView->GetKitBrowser();
        mInstruments = mView->GetInstrumentBrowser();
        ASSERT_TRUE(mKits && mInstruments);
        // The monitors rescan on their own period: wait for every file in the rows.
        ASSERT_TRUE(
            WaitUntil([&] { return RowOf(*mKits, L"Brush.kkt") >= 0 && RowOf(*mKits, L"Broken.kkt") >= 0; }))
            << Rows(*mKits);
        ASSERT_TRUE(WaitUntil(
            [&]
            { return RowOf(*mInstruments, L"Kick.kin") >= 0 && RowOf(*mInstruments, L"BigKick.kin") >= 0; }))
            << Rows(*mInstruments);
        // The browsers start with every folder closed; the tests work on the shown rows.
        OpenAll(*mKits);
        OpenAll(*mInstruments);
    }

    static std::string Rows(const LFileSystemTreeView& tree)
    {
        std::string rows;
        for (const std::wstring& row : AllRows(tree))
            rows += NBTest::Narrow(NB::String(row.c_str())) + "|";
        return rows;
    }

    int32_t Row(const LFileSystemTreeView& tree, const wchar_t* text) const
    {
        const int32_t row = RowOf(tree, text);
        EXPECT_GE(row, 0) << NBTest::Narrow(NB::String(text));
        return row;
    }

    // Opens every root and folder of the browser, as its expand boxes do.
    void OpenAll(LFileSystemTreeView& tree)
    {
        for (uint32_t row = 0; row < tree.GetItemCount(); ++row)
        {
            if (tree.GetDescendantCount(row) > 0)
                BrowserTest::Open(tree, tree.GetItemText(row).GetData());
        }
    }

    // The row control that shows the row; null when it is not shown.
    RCPtr<NB::LListBoxItem> RowControl(LFileSystemTreeView& tree, const wchar_t* text)
    {
        return tree.GetItemControl(tree.GetRowOfItem(Row(tree, text)));
    }

    // Clicks a shown row on its text, with the button given.
    void ClickRow(LFileSystemTreeView& tree, const wchar_t* text, uint32_t button = NB::kMouseButtonLeft)
    {
        const RCPtr<NB::LListBoxItem> row = RowControl(tree, text);
        ASSERT_TRUE(row) << NBTest::Narrow(NB::String(text));
        const NB::PointT<long> origin = Origin(*row);
        Press(origin.x + 40, origin.y + 10, button);
        Release(origin.x + 40, origin.y + 10, button);
    }

    void ShowKitBrowser()
    {
        const auto button = Find<LControl>(L"viewDevice/kit/showKitBrowserButton");
        const NB::PointT<long> origin = Origin(*button);
        Press(origin.x + 5, origin.y + 5);
        Release(origin.x + 5, origin.y + 5);
        ASSERT_TRUE(Find<LControl>(L"viewDevice/kit/kitEditorBrowserPanel")->IsVisible());
    }

    void ClickOpenButton()
    {
        const auto button = Find<LControl>(L"viewDevice/kit/kitEditorBrowserPanel/openButton");
        const NB::PointT<long> origin = Origin(*button);
        Press(origin.x + 5, origin.y + 5);
        Release(origin.x + 5, origin.y + 5);
    }

    // Presses on a shown row and moves the pointer past the drag threshold, the button held.
    NB::PointT<long> StartRowDrag(LFileSystemTreeView& tree, const wchar_t* text)
    {
        const RCPtr<NB::LListBoxItem> row = RowControl(tree, text);
        EXPECT_TRUE(row) << NBTest::Narrow(NB::String(text));
        if (!row)
            return {};
        const NB::PointT<long> from = Origin(*row);
        Press(from.x + 40, from.y + 10);
        for (int step = 1; step <= 8; ++step)
            MoveTo(from.x + 40 + step, from.y + 10 - step);
        return mServices.mCursor;
    }

    bool IsKitBrowserShown() { return Find<LControl>(L"viewDevice/kit/kitEditorBrowserPanel")->IsVisible(); }

    uint8_t ModuleLevel(int pad, int layer)
    {
        const Variant value = ModuleValue(KitFirstID() + LayerLevelID(pad, layer));
        return static_cast<uint8_t>(value.ToInt32());
    }

    std::wstring UserKit(const wchar_t* name) const { return mDriveB.Root() + L"KITS\\" + name; }

    RCPtr<LKitTestDeviceView> Device() { return Find<LKitTestDeviceView>(L"viewDevice"); }

    RCPtr<LFileSystemTreeView> mKits;
    RCPtr<LFileSystemTreeView> mInstruments;
};

} // namespace

// The monitors' folders under their roots, empty folders dropped, each row's path in the form its
// use needs: a kit's absolute path, an instrument's path relative to the content roots.
TEST_F(KitBrowserTest, RowsFollowTheDrivesWithThePathsTheirUseNeeds)
{
    EXPECT_EQ(AllRows(*mKits), (std::vector<std::wstring>{L"USER KITS ", L"  Broken.kkt", L"  Rock.kkt",
                                                          L"PRESET KITS", L"  Jazz", L"    Brush.kkt"}));
    EXPECT_EQ(AllRows(*mInstruments),
              (std::vector<std::wstring>{L"USER INSTRUMENTS", L"  BigKick.kin", L"  User", L"    Snare.kin",
                                         L"PRESET INSTRUMENTS", L"  Kick.kin"}));
    const struct
    {
        const wchar_t* row;
        std::wstring path;
    } instruments[] = {
        {L"Snare.kin", L":User\\Snare.kin"}, {L"BigKick.kin", L":BigKick.kin"},
        {L"Kick.kin", L"Kick.kin"},          {L"User", L":User"},
        {L"USER INSTRUMENTS", L""},
    };
    for (const auto& c : instruments)
        EXPECT_EQ(mView->GetInstrumentRowPath(Row(*mInstruments, c.row)).GetData(), c.path)
            << NBTest::Narrow(NB::String(c.row));
    const struct
    {
        const wchar_t* row;
        std::wstring path;
    } kits[] = {
        {L"Rock.kkt", UserKit(L"Rock.kkt")},
        {L"Brush.kkt", mDriveA.Root() + L"KITS\\Jazz\\Brush.kkt"},
        {L"PRESET KITS", L""},
    };
    for (const auto& c : kits)
        EXPECT_EQ(mView->GetKitRowPath(Row(*mKits, c.row)).GetData(), c.path)
            << NBTest::Narrow(NB::String(c.row));
    EXPECT_TRUE(mView->GetKitRowPath(-1).IsEmpty());
    EXPECT_TRUE(mView->GetKitRowPath(static_cast<int32_t>(mKits->GetItemCount())).IsEmpty());
}

// Typed into each browser's filter box, the text keeps the files whose names hold it (any case) and
// the folders above them; roots always show.
TEST_F(KitBrowserTest, FilterBoxesFilterTheirOwnBrowser)
{
    ShowKitBrowser();
    const auto instrumentBox = Find<NB::LTextBox>(L"viewDevice/kit/tabControl/browserFilterPanel/textBox");
    const auto kitBox =
        Find<NB::LTextBox>(L"viewDevice/kit/kitEditorBrowserPanel/browserFilterPanel/textBox");
    ASSERT_TRUE(instrumentBox && kitBox);
    const struct
    {
        bool kits;
        const wchar_t* text;
        std::vector<std::wstring> shown;
    } cases[] = {
        {false, L"kick", {L"USER INSTRUMENTS", L"  BigKick.kin", L"PRESET INSTRUMENTS", L"  Kick.kin"}},
        {false, L"SNARE", {L"USER INSTRUMENTS", L"  User", L"    Snare.kin", L"PRESET INSTRUMENTS"}},
        {false, L"zzz", {L"USER INSTRUMENTS", L"PRESET INSTRUMENTS"}},
        {false,
         L"",
         {L"USER INSTRUMENTS", L"  BigKick.kin", L"  User", L"    Snare.kin", L"PRESET INSTRUMENTS",
          L"  Kick.kin"}},
        {true, L"brush", {L"USER KITS ", L"PRESET KITS", L"  Jazz", L"    Brush.kkt"}},
        {true,
         L".kkt",
         {L"USER KITS ", L"  Broken.kkt", L"  Rock.kkt", L"PRESET KITS", L"  Jazz", L"    Brush.kkt"}},
    };
    for (const auto& c : cases)
    {
        TypeInto(c.kits ? *kitBox : *instrumentBox, c.text);
        EXPECT_EQ(ShownRows(c.kits ? *mKits : *mInstruments), c.shown) << NBTest::Narrow(NB::String(c.text));
    }
    // Each box filters its own browser only.
    EXPECT_EQ(mInstruments->GetFilterText(), NB::String());
    EXPECT_EQ(mKits->GetFilterText(), NB::String(L".KKT"));
}

// The open button and a double click open the selected kit and close the browser. Unsaved edits
// are not asked about: the kit is opened over them.
TEST_F(KitBrowserTest, OpeningAKitRowLoadsItAndClosesTheBrowser)
{
    const struct
    {
        bool unsavedEdit;
        bool doubleClick;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "unsaved " << c.unsavedEdit << " double click " << c.doubleClick);
        SetOnModule(KitFirstID() + LayerLevelID(0, 0), 90);
        ASSERT_EQ(0, mView->NewKit());
        if (c.unsavedEdit)
            SetOnModule(KitFirstID() + LayerLevelID(0, 0), 91);
        ShowKitBrowser();
        ClickRow(*mKits, L"Rock.kkt");
        if (c.doubleClick)
        {
            // The window's second press of a double click, as the system reports it.
            const NB::PointT<long> origin = Origin(*RowControl(*mKits, L"Rock.kkt"));
            mServices.mButtons |= NB::kMouseButtonLeft;
            mRoot->OnMouseButton(NB::LRootWindow::kButtonDoubleClick, NB::kMouseButtonLeft, 0,
                                 {origin.x + 40, origin.y + 10}, 0);
            Release(origin.x + 40, origin.y + 10);
        }
        else
        {
            ClickOpenButton();
        }
        EXPECT_TRUE(WaitForModule(KitFirstID() + LayerLevelID(0, 0), Variant(kRockLevel)))
            << int(ModuleLevel(0, 0));
        EXPECT_EQ(mView->GetKitName(), NB::String(L"Rock.kkt"));
        EXPECT_FALSE(IsKitBrowserShown());
        EXPECT_TRUE(mEngineHost.mBoxes.empty());
    }
}

// A folder row, a root row or no selection opens nothing; the open button then leaves the browser
// open.
TEST_F(KitBrowserTest, RowsThatAreNoKitFileOpenNothing)
{
    ASSERT_EQ(0, mView->NewKit());
    ShowKitBrowser();
    ClickOpenButton();
    EXPECT_TRUE(IsKitBrowserShown()) << "no selection";
    for (const wchar_t* row : {L"Jazz", L"PRESET KITS"})
    {
        EXPECT_EQ(1, mView->OpenKitItem(Row(*mKits, row))) << NBTest::Narrow(NB::String(row));
        EXPECT_EQ(mView->GetKitName(), NB::String(L"UNTITLED"));
    }
    EXPECT_EQ(1, mView->OpenKitItem(-1));
    EXPECT_EQ(1, mView->OpenKitItem(static_cast<int32_t>(mKits->GetItemCount())));
    EXPECT_TRUE(mEngineHost.mBoxes.empty());
}

// A kit file the engine cannot read is reported by name and changes neither the kit nor its name.
TEST_F(KitBrowserTest, ABrokenKitFileIsReportedAndChangesNothing)
{
    ASSERT_EQ(S_OK, mView->OpenKitFile(UserKit(L"Rock.kkt").c_str()));
    SetOnModule(KitFirstID() + LayerLevelID(0, 0), 12);
    ShowKitBrowser();
    ClickRow(*mKits, L"Broken.kkt");
    ClickOpenButton();
    ASSERT_EQ(mEngineHost.mBoxes.size(), 1u);
    EXPECT_NE(mEngineHost.mBoxes[0].text.find(L"Broken.kkt"), std::wstring::npos)
        << NBTest::Narrow(NB::String(mEngineHost.mBoxes[0].text.c_str()));
    EXPECT_EQ(mEngineHost.mBoxes[0].caption, L"Open Kit File");
    EXPECT_EQ(mEngineHost.mBoxes[0].flags, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(mView->GetKitName(), NB::String(L"Rock.kkt"));
    Drain();
    EXPECT_EQ(ModuleLevel(0, 0), 12);
}

// An instrument row dragged out of the browser and let go over a pad loads into that pad's layer A;
// the dropper goes at the next idle pass and the shown pad stays.
TEST_F(KitBrowserTest, AnInstrumentRowDraggedOntoAPadLoadsItsLayerA)
{
    const NB::PointT<long> at = StartRowDrag(*mInstruments, L"Snare.kin");
    const auto dropper = RCPtr<NB::LFileDropper>::CastFrom(mInstruments->GetSubControl(L"fileDropper"));
    ASSERT_TRUE(dropper) << "the drag made no dropper";
    EXPECT_EQ(dropper->GetFilePath(), NB::String(L":User\\Snare.kin"));
    EXPECT_EQ(dropper->GetText(), NB::String(L"Snare.kin"));
    const NB::PointT<long> pad = Origin(*mView->GetTabControl()->GetTabButton(3));
    for (int step = 1; step <= 6; ++step)
        MoveTo(at.x + (pad.x + 5 - at.x) * step / 6, at.y + (pad.y + 5 - at.y) * step / 6);
    Release(pad.x + 5, pad.y + 5);
    EXPECT_TRUE(WaitForModule(KitFirstID() + LayerLevelID(3, 0), Variant(static_cast<uint8_t>(55))))
        << int(ModuleLevel(3, 0));
    EXPECT_EQ(mView->GetSelectedPad(), LKitEditorView::kFirstShownPad);
    mRoot->ProcessNotifications(true);
    EXPECT_FALSE(mInstruments->GetSubControl(L"fileDropper"));
}

// A drag that starts on a folder row carries nothing.
TEST_F(KitBrowserTest, AFolderRowIsNotDragged)
{
    const NB::PointT<long> at = StartRowDrag(*mInstruments, L"User");
    EXPECT_FALSE(mInstruments->GetSubControl(L"fileDropper"));
    Release(at.x, at.y);
}

// A right click on a file row opens the export menu; its command hands the row's file to the device
// view. A folder row offers no menu.
TEST_F(KitBrowserTest, TheExportMenuHandsTheRowsFileToTheDeviceView)
{
    ShowKitBrowser();
    const struct
    {
        bool kits;
        const wchar_t* row;
        const wchar_t* item;
        const wchar_t* command;
        std::wstring exported;
    } cases[] = {
        {true, L"Rock.kkt", L"Export Kit File", NID_EXPORT_KIT_FILE_REQ, UserKit(L"Rock.kkt")},
        {false, L"Snare.kin", L"Export Instrument File", NID_EXPORT_INSTRUMENT_FILE_REQ,
         mDriveB.Root() + L"INSTRUMENTS\\User\\Snare.kin"},
    };
    for (const auto& c : cases)
    {
        LFileSystemTreeView& tree = c.kits ? *mKits : *mInstruments;
        ClickRow(tree, c.row);
        ClickRow(tree, c.row, NB::kMouseButtonRight);
        const auto popup = RCPtr<NB::LPopupMenu>::CastFrom(mView->GetSubControl(L"contextMenu"));
        ASSERT_TRUE(popup) << NBTest::Narrow(NB::String(c.row));
        const RCPtr<NB::LMenuDescriptor> menu = popup->GetDescriptor();
        ASSERT_TRUE(menu && menu->GetItemCount() == 1);
        EXPECT_EQ(menu->GetItemAt(0)->ToString(), NB::String(c.item));
        EXPECT_EQ(menu->GetItemAt(0)->mNotificationID, NB::String(c.command));
        Device()->mExported.clear();
        mView->ProcessNotification(nullptr, NB::LNotification::Create(c.command));
        EXPECT_EQ(Device()->mExported, std::vector<std::wstring>{c.exported})
            << NBTest::Narrow(NB::String(c.row));
        popup->Destroy();
        Drain();
    }
    // A folder selected: no menu, and the command exports nothing.
    ClickRow(*mInstruments, L"User");
    ClickRow(*mInstruments, L"User", NB::kMouseButtonRight);
    EXPECT_FALSE(mView->GetSubControl(L"contextMenu"));
    Device()->mExported.clear();
    mView->ProcessNotification(nullptr, NB::LNotification::Create(NID_EXPORT_INSTRUMENT_FILE_REQ));
    EXPECT_TRUE(Device()->mExported.empty());
}

// Opening the kit size drop-down fills its list from the kit the module holds.
TEST_F(KitBrowserTest, TheKitSizeDropDownShowsTheKitsInstrumentsWhenItOpens)
{
    ASSERT_EQ(S_OK, mEngine->LoadInstrumentIntoKitLayer(L":User\\Snare.kin", 1, 1));
    const auto label = [&](const wchar_t* path)
    {
        const auto control = Find<NB::LLabel>(std::wstring(L"viewDevice/kit/comboViewKitSize/view/") + path);
        return control ? std::wstring(control->GetText().GetData()) : std::wstring(L"(none)");
    };
    const std::wstring layerB = L"kitSizeView/snareRim/layerBSizeLabel";
    EXPECT_EQ(label(layerB.c_str()), L"");
    const auto combo = Find<NB::LComboView>(L"viewDevice/kit/comboViewKitSize");
    const NB::PointT<long> origin = Origin(*combo);
    Press(origin.x + 5, origin.y + 5);
    Release(origin.x + 5, origin.y + 5);
    EXPECT_TRUE(combo->GetView()->IsVisible());
    EXPECT_EQ(label(layerB.c_str()), L"Snare  0 MB");
    EXPECT_EQ(label(L"totalSizeAmountLabel"), L"0 MB");
    EXPECT_EQ(label(L"availableSizeAmountLabel"), L"200 MB");
}
