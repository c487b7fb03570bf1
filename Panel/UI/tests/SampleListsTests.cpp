// The sample control panel's two list boxes and its dialogs with the real engine against the
// simulated module: dropping files and zones at a place of the round-robin order or onto a
// velocity range, removing after a question that may be refused, editing a range within its
// bounds, generating ranges, the counts the dialogs keep, and the keys that step between ranges.

#include "Panel/UI/tests/SampleControlBench.h"

using namespace SampleControlTesting;

namespace
{

class SampleListsTest : public SampleControlTest
{
protected:
    RCPtr<LSamplesListBox> Samples() const { return mPanel->GetSamplesListBox(); }
    RCPtr<LVelocityRangeListBox> Ranges() const { return mPanel->GetVelocityRangeListBox(); }

    // A dropper as a drag carries it: browser files, or zones dragged out of a samples list.
    static RCPtr<NB::LMultiFileDropper> Dropper(std::initializer_list<String> files,
                                                std::initializer_list<int32_t> zones = {})
    {
        // Paths and zones are appended at the end, so a drop sees them in the order given here. A
        // zone travels as the ID of its first parameter, the value that Zone() returns.
        RCPtr<NB::LMultiFileDropper> dropper(new NB::LMultiFileDropper(nullptr, L"multiFileDropper"));
        for (const String& file : files)
            dropper->GetFilePaths().InsertAt(dropper->GetFilePaths().GetCount(), file);
        for (int32_t zone : zones)
            dropper->GetValues().InsertAt(dropper->GetValues().GetCount(), static_cast<uint32_t>(zone));
        return dropper;
    }

    // The pointer over a row of the list, or (row -1) over the list below its rows.
    void PointAt(const NB::LListBox& list, int32_t row)
    {
        // AcceptDrop gets no position, so a list takes the place of a drop from the pointer. Call
        // this before each drop that depends on the row. The point 190 pixels down lies below the
        // rows only while the list is short, as with the few rows of these tests.
        if (row < 0)
        {
            const NB::PointT<long> origin = Origin(list);
            MoveTo(origin.x + 20, origin.y + 190);
            return;
        }
        const NB::PointT<long> origin = Origin(list);
        MoveTo(origin.x + 20, origin.y + static_cast<long>(list.GetItemRect(row).y) + 5);
    }

    // Press and release fall on the same point just inside the control's corner, without a move
    // between them, so this is a click and never a drag.
    void ClickOn(const NB::LControl& control)
    {
        const NB::PointT<long> origin = Origin(control);
        Press(origin.x + 3, origin.y + 3);
        Release(origin.x + 3, origin.y + 3);
    }

    uint32_t CountZonesInRange(uint8_t low, uint8_t high)
    {
        return mPanel->CountZonesInVelocityRange(low, high);
    }
    // An end of -1 selects the one row, and true drops the earlier selection. The samples list
    // then shows the zones of this range.
    void SelectRangeRow(int32_t row) { Ranges()->SelectRange(row, -1, true); }

    // The unsigned bytes of the module as it stores them.
    int Group(int32_t zone) { return Value(zone + kZoneRoundRobinGroup).ToUInt8(); }
    // Read as signed, the counts 254 and 255 would come out as -2 and -1.
    int ZoneCount() { return Value(kZoneCountID).ToUInt8(); }

    // Writes only the number, without any zones behind it, which makes a multi-sample look nearly
    // full without 254 calls of Add. The slots themselves stay unnamed and can still take a
    // sample.
    void SetZoneCount(int number)
    {
        ASSERT_LE(0, mEngine->SetParamValue(
                         ParamDescriptor(kZoneCountID),
                         MakeDeclaredScalar(static_cast<uint32_t>(kZoneCountID - mEngine->GetFirstParamID()),
                                            number)));
    }

    using Box = EngineTest::LRecordingHost::Box;
    // The boxes pile up over a test, so an index counts from the start of the test or from the
    // last clear().
    const std::vector<Box>& Boxes() const { return mEngineHost.mBoxes; }

    // Three zones of the range 1-42 in round-robin order a, b, c, with the range selected.
    void AddThreeZones()
    {
        // The zones land in slots 0, 1 and 2, which the tests rely on: the next sample added goes
        // to Zone(3). An ASSERT that fails in here leaves only this helper, and the calling test
        // runs on.
        ASSERT_EQ(Add(L"C:\\s\\a.wav", 1, 42, 1), 0);
        ASSERT_EQ(Add(L"C:\\s\\b.wav", 1, 42, 2), 0);
        ASSERT_EQ(Add(L"C:\\s\\c.wav", 1, 42, 3), 0);
        SelectRangeRow(0);
        ASSERT_EQ(SampleRows(),
                  (std::vector<std::wstring>{L"C:\\s\\a.wav", L"C:\\s\\b.wav", L"C:\\s\\c.wav"}));
    }
};

} // namespace

// --- Generating velocity ranges ---------------------------------------------------------------------

TEST(AddVelocityRangesRule, ConsecutiveRangesStopAt127)
{
    struct Case
    {
        int start, size, count;
        std::vector<std::pair<int, int>> ranges;
    };
    // With start 1 and size 32 the fourth range would be 97 to 128 and is cut to 127. With start 1
    // and size 127 the next start would be 128, which an int8_t cannot hold; the generation has to
    // end there instead of wrapping to a negative start. A start or size below 1, or a count of 0,
    // gives no ranges.
    const Case cases[] = {
        {1, 32, 4, {{1, 32}, {33, 64}, {65, 96}, {97, 127}}}, // the last one capped
        {100, 10, 5, {{100, 109}, {110, 119}, {120, 127}}},   // three, not five
        {127, 1, 3, {{127, 127}}},
        {1, 127, 2, {{1, 127}}},
        {120, 3, 2, {{120, 122}, {123, 125}}}, // count reached before 127
        {64, 1, 1, {{64, 64}}},
        {0, 10, 3, {}},
        {1, 0, 3, {}},
        {1, 10, 0, {}},
        {-5, 10, 3, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::pair<int, int>> made;
        for (const VelocityPair& range : LAddNewVelocityRangeDialog::MakeRanges(
                 static_cast<int8_t>(c.start), static_cast<int8_t>(c.size), static_cast<int8_t>(c.count)))
            made.emplace_back(range.mLow, range.mHigh);
        EXPECT_EQ(made, c.ranges) << c.start << " " << c.size << " " << c.count;
    }
}

TEST_F(SampleListsTest, TheAddButtonAddsTheTypedRangesAndKeepsTheCount)
{
    // The script must be filled before the click, because the dialog is opened and answered while
    // the click is handled. Each step gives the values to type by field name and then the button
    // that closes the dialog.
    Script().mSteps.push_back(
        {{{L"startVelocityNumericUpDown", 100}, {L"sizeNumericUpDown", 10}, {L"countNumericUpDown", 5}},
         IDOK});
    ClickOn(*Find(L"viewDevice/instrument/sampleControl/velocityRangePanel/addVelocityRangeButton"));
    ASSERT_EQ(Script().mShown.size(), 1u);
    EXPECT_EQ(Script().mShown[0].mName, L"addVelocityRangesDialog");
    // Nothing stored yet: the count starts at 16; start and size are not preset.
    EXPECT_EQ(Script().mShown[0].mFields[L"countNumericUpDown"], 16.0);
    EXPECT_EQ(RangeRows(), (std::vector<std::wstring>{L"100 - 109", L"110 - 119", L"120 - 127"}));
    // The typed count is stored, not the number of ranges made: 5 here, although only three fitted
    // below 127.
    EXPECT_EQ(mSettings.mValues[L"AddNewVelocityRangeDialog_VelocityRangeCount"], 5);
}

TEST_F(SampleListsTest, ACancelledAddDialogAddsNothingButKeepsItsCount)
{
    Script().mSteps.push_back(
        {{{L"startVelocityNumericUpDown", 1}, {L"sizeNumericUpDown", 8}, {L"countNumericUpDown", 7}},
         IDCANCEL});
    // The second step types nothing, so the second dialog only shows what it opens with.
    Script().mSteps.push_back({{}, IDCANCEL});
    const auto button =
        Find(L"viewDevice/instrument/sampleControl/velocityRangePanel/addVelocityRangeButton");
    ClickOn(*button);
    EXPECT_TRUE(RangeRows().empty());
    // The count is stored on a cancel too, unlike that of the auto-map dialog, which a cancel
    // leaves as it was.
    EXPECT_EQ(mSettings.mValues[L"AddNewVelocityRangeDialog_VelocityRangeCount"], 7);
    ClickOn(*button);
    ASSERT_EQ(Script().mShown.size(), 2u);
    EXPECT_EQ(Script().mShown[1].mFields[L"countNumericUpDown"], 7.0);
}

TEST_F(SampleListsTest, WithoutASettingsFileTheCountStartsAtItsLowestAndNothingIsStored)
{
    // Only the application's pointer is cleared. The bench's own mSettings lives on, which is how
    // the end of the test can check that nothing was written to it.
    mApp->mSettings = nullptr;
    Script().mSteps.push_back({{}, IDCANCEL});
    ClickOn(*Find(L"viewDevice/instrument/sampleControl/velocityRangePanel/addVelocityRangeButton"));
    ASSERT_EQ(Script().mShown.size(), 1u);
    EXPECT_EQ(Script().mShown[0].mFields[L"countNumericUpDown"], 1.0);
    EXPECT_TRUE(mSettings.mValues.empty());
}

// The auto-map takes the files chosen in the sample browser: the page lets the user choose several.
TEST_F(SampleListsTest, TheSampleBrowserKeepsSeveralChosenFilesForTheAutoMap)
{
    const auto browser =
        Find<NB::LListBox>(L"viewDevice/instrument/sampleControl/sampleBrowserPanel/sampleBrowser");
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->IsMultipleSelection());
    // The rows only have to exist to be selected, so velocity range items stand in for sample
    // files.
    for (uint32_t i = 0; i < 3; ++i)
        browser->InsertItem(i, LVelocityRangeItemData::Create(1, 1));
    browser->SelectRange(0, 2, true);
    EXPECT_EQ(browser->GetSelectedIndices(), (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(SampleListsTest, TheAutoMapDialogShowsTheStoredCountAndTooManySamplesOpenNone)
{
    const auto browser =
        Find<NB::LListBox>(L"viewDevice/instrument/sampleControl/sampleBrowserPanel/sampleBrowser");
    const auto autoMap = Find(L"viewDevice/instrument/sampleControl/sampleBrowserPanel/automapButton");
    ASSERT_TRUE(browser);
    browser->SetMultipleSelection(true);
    // 256 rows are one more than a multi-sample can hold, which the last step of this test needs.
    // The steps before it select a single row.
    for (uint32_t i = 0; i < 256; ++i)
        browser->InsertItem(i, LVelocityRangeItemData::Create(1, 1));

    Script().mSteps.push_back({{}, IDCANCEL});
    browser->SelectRange(0, -1, true);
    ClickOn(*autoMap);
    ASSERT_EQ(Script().mShown.size(), 1u);
    // The field shows 16 while nothing is stored under the dialog's key. The next dialog opens
    // with the 9 written below.
    EXPECT_EQ(Script().mShown[0].mFields[L"numberOfVelocityRangesNumericUpDown"], 16.0);

    mSettings.mValues[L"AutoMapDialog_Count"] = 9;
    Script().mSteps.push_back({{{L"numberOfVelocityRangesNumericUpDown", 3}}, IDCANCEL});
    ClickOn(*autoMap);
    ASSERT_EQ(Script().mShown.size(), 2u);
    EXPECT_EQ(Script().mShown[1].mFields[L"numberOfVelocityRangesNumericUpDown"], 9.0);
    EXPECT_EQ(mSettings.mValues[L"AutoMapDialog_Count"], 9); // a cancelled auto-map keeps it

    // 256 samples cannot go into one multi-sample: the message, no dialog.
    browser->SelectRange(0, 255, true);
    ClickOn(*autoMap);
    // No third dialog was opened, and no step was scripted for one: the number of samples is
    // checked before the dialog comes up.
    EXPECT_EQ(Script().mShown.size(), 2u);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().text, L"Maximum Number of Samples (255) Reached");
}

// --- Dropping onto the samples list ------------------------------------------------------------------

TEST_F(SampleListsTest, AFileDroppedOnARowGoesBeforeItInTheRoundRobinOrder)
{
    AddThreeZones();
    const String hit = WriteHit(L"new.wav", 12000);
    // Row 1 is b.wav. The new file takes its group 2, and the groups from there on go up by one: b
    // from 2 to 3, c from 3 to 4, while a keeps 1.
    PointAt(*Samples(), 1);
    EXPECT_GE(Samples()->AcceptDrop(Dropper({hit}).Get()), 0);
    // The sample goes into the first free slot, here the fourth. The rows follow the group and not
    // the slot, which is why it is still listed second.
    EXPECT_EQ(Name(Zone(3)), std::wstring(hit.GetData()));
    EXPECT_EQ(Range(Zone(3)), std::make_pair(1, 42));
    EXPECT_EQ(Group(Zone(0)), 1);
    EXPECT_EQ(Group(Zone(3)), 2);
    EXPECT_EQ(Group(Zone(1)), 3);
    EXPECT_EQ(Group(Zone(2)), 4);
    EXPECT_EQ(SampleRows(),
              (std::vector<std::wstring>{L"C:\\s\\a.wav", hit.GetData(), L"C:\\s\\b.wav", L"C:\\s\\c.wav"}));
    // The file was measured: its gain is not the fixed one of the other zones.
    EXPECT_NE(Number(Zone(3) + kZoneNormalizationGain), 64);
}

TEST_F(SampleListsTest, AFileDroppedBelowTheRowsOrIntoAnEmptyRangeGoesLast)
{
    AddThreeZones();
    const String hit = WriteHit(L"new.wav", 12000);
    PointAt(*Samples(), -1);
    EXPECT_GE(Samples()->AcceptDrop(Dropper({hit}).Get()), 0);
    // The last group was 3, so the new zone gets 4 and no other zone has to move.
    EXPECT_EQ(Group(Zone(3)), 4);
    EXPECT_EQ(Group(Zone(2)), 3);

    ASSERT_EQ(mPanel->AddVelocityRange(50, 60), 1);
    // The rows are sorted by velocity, so 050 - 060 comes after 001 - 042 and is row 1.
    SelectRangeRow(1);
    ASSERT_TRUE(SampleRows().empty());
    PointAt(*Samples(), -1);
    EXPECT_GE(Samples()->AcceptDrop(Dropper({hit}).Get()), 0);
    EXPECT_EQ(Range(Zone(4)), std::make_pair(50, 60));
    // Groups count within one range. The first zone of the empty range gets 1, although another
    // range already goes up to 4.
    EXPECT_EQ(Group(Zone(4)), 1);
}

TEST_F(SampleListsTest, AZoneOfGroup255IsNeverShifted)
{
    AddThreeZones();
    // A group is stored in one byte, so 255 has no successor: adding one would wrap to 0 and bring
    // the last zone to the front.
    ASSERT_LE(0,
              mEngine->SetParamValue(ParamDescriptor(Zone(2) + kZoneRoundRobinGroup),
                                     MakeDeclaredScalar(static_cast<uint32_t>(Zone(2) + kZoneRoundRobinGroup -
                                                                              mEngine->GetFirstParamID()),
                                                        255)));
    // The group was written through the engine and not through the panel, so the list is built
    // again before the drop reads its order.
    mPanel->RefreshSamplesList();
    PointAt(*Samples(), 0);
    EXPECT_GE(Samples()->AcceptDrop(Dropper({WriteHit(L"new.wav", 12000)}).Get()), 0);
    // The drop on the first row takes group 1 and moves a from 1 to 2 and b from 2 to 3. Only the
    // zone at the limit stays where it is.
    EXPECT_EQ(Group(Zone(3)), 1);
    EXPECT_EQ(Group(Zone(0)), 2);
    EXPECT_EQ(Group(Zone(1)), 3);
    EXPECT_EQ(Group(Zone(2)), 255);
}

TEST_F(SampleListsTest, DropsThatCarryNothingUsableChangeNothing)
{
    AddThreeZones();
    PointAt(*Samples(), 0);
    struct Case
    {
        const char* what;
        RCPtr<NB::LControl> dragged;
        HRESULT result;
    };
    const Case cases[] = {
        {"not a dropper", RCPtr<NB::LControl>(new NB::LControl(nullptr, L"other")), E_FAIL},
        {"empty dropper", Dropper({}), E_FAIL},
        {"files and zones", Dropper({L"C:\\s\\x.wav"}, {Zone(0)}), E_INVALIDARG},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Samples()->AcceptDrop(c.dragged.Get()), c.result) << c.what;
        // CanAcceptDrop looks only at the type of the dragged control. The empty and the mixed
        // dropper therefore pass here and are turned down by AcceptDrop.
        EXPECT_EQ(Samples()->CanAcceptDrop(c.dragged.Get()),
                  dynamic_cast<NB::LMultiFileDropper*>(c.dragged.Get()) != nullptr)
            << c.what;
        EXPECT_EQ(ZoneCount(), 3) << c.what;
        EXPECT_EQ(Name(Zone(0)), L"C:\\s\\a.wav") << c.what;
    }
}

TEST_F(SampleListsTest, MoreFilesThanFreeZonesAddNone)
{
    Add(L"C:\\s\\a.wav", 1, 42, 1);
    SelectRangeRow(0);
    // The free places come from the count: 255 - 254 leaves one, however many slots have no name.
    SetZoneCount(254);
    const String one = WriteHit(L"one.wav", 12000);
    const String two = WriteHit(L"two.wav", 9000);
    PointAt(*Samples(), -1);
    // The files are counted before the first is added, so a drop that is too large adds none
    // instead of filling the last place. The result 1 is no failure code; the user learns of it
    // from the box.
    EXPECT_EQ(Samples()->AcceptDrop(Dropper({one, two}).Get()), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, L"Maximum Number of Samples (255) Reached");
    EXPECT_EQ(Boxes()[0].caption, L"Add New Sample Error");
    EXPECT_EQ(Name(Zone(1)), L"");
    EXPECT_EQ(ZoneCount(), 254);
    EXPECT_GE(Samples()->AcceptDrop(Dropper({one}).Get()), 0);
    // The place is found by the empty name, so the sample goes to slot 1 even though the count
    // speaks of 254 zones.
    EXPECT_EQ(Name(Zone(1)), std::wstring(one.GetData()));
    EXPECT_EQ(ZoneCount(), 255);
}

// --- Moving zones --------------------------------------------------------------------------------------

TEST_F(SampleListsTest, AZoneDraggedOntoTheFirstRowMovesToTheFrontWithItsGain)
{
    AddThreeZones();
    // A gain that the other zones do not have makes it visible whether it travels with the sample.
    // The test writes no C:\s\c.wav, so there is no file of its own to measure it from.
    ASSERT_LE(0, mEngine->SetParamValue(ParamDescriptor(Zone(2) + kZoneNormalizationGain),
                                        Variant(static_cast<uint16_t>(500))));
    PointAt(*Samples(), 0);
    EXPECT_GE(Samples()->AcceptDrop(Dropper({}, {Zone(2)}).Get()), 0);
    EXPECT_EQ(ZoneCount(), 3);
    EXPECT_EQ(SampleRows(), (std::vector<std::wstring>{L"C:\\s\\c.wav", L"C:\\s\\a.wav", L"C:\\s\\b.wav"}));
    // The freed zone took its sample back, with the gain it had rather than a measured one.
    EXPECT_EQ(Name(Zone(2)), L"C:\\s\\c.wav");
    EXPECT_EQ(Number(Zone(2) + kZoneNormalizationGain), 500);
    // Taking c out leaves a at 1 and b at 2. Putting it back in front gives it 1 and shifts the
    // others to 2 and 3.
    EXPECT_EQ(Group(Zone(2)), 1);
    EXPECT_EQ(Group(Zone(0)), 2);
    EXPECT_EQ(Group(Zone(1)), 3);
}

TEST_F(SampleListsTest, DropsOntoARangeRowGoBehindItsZones)
{
    // This one has to be a real file, because the zone is later dropped onto the other range and
    // added again from its path. The samples x and y are never read.
    const String a = WriteHit(L"a.wav", 12000);
    ASSERT_EQ(Add(a.GetData(), 1, 42, 1), 0);
    ASSERT_EQ(Add(L"C:\\s\\x.wav", 43, 127, 1), 0);
    ASSERT_EQ(Add(L"C:\\s\\y.wav", 43, 127, 2), 0);
    ASSERT_EQ(RangeRows(), (std::vector<std::wstring>{L"001 - 042", L"043 - 127"}));

    // Below the rows there is nothing to drop onto.
    const RCPtr<NB::LMultiFileDropper> file = Dropper({WriteHit(L"new.wav", 9000)});
    PointAt(*Ranges(), -1);
    EXPECT_FALSE(Ranges()->CanAcceptDrop(file.Get()));
    // The result 1 is a success code, so a caller that tests only for failure does not learn that
    // nothing was dropped.
    EXPECT_EQ(Ranges()->AcceptDrop(file.Get()), 1);
    EXPECT_EQ(ZoneCount(), 3);

    // A file onto the row: the range's next group, behind its two zones.
    PointAt(*Ranges(), 1);
    EXPECT_TRUE(Ranges()->CanAcceptDrop(file.Get()));
    EXPECT_GE(Ranges()->AcceptDrop(file.Get()), 0);
    EXPECT_EQ(Range(Zone(3)), std::make_pair(43, 127));
    EXPECT_EQ(Group(Zone(3)), 3);

    // A zone of the other range: freed there, then added from its file behind the four.
    EXPECT_GE(Ranges()->AcceptDrop(Dropper({}, {Zone(0)}).Get()), 0);
    EXPECT_EQ(Range(Zone(0)), std::make_pair(43, 127));
    // Groups 1 and 2 belong to x and y and 3 to the file just dropped, so the moved zone gets 4.
    // It is back in slot 0 because freeing it made that the first free slot.
    EXPECT_EQ(Group(Zone(0)), 4);
    EXPECT_EQ(Name(Zone(0)), std::wstring(a.GetData()));
    EXPECT_EQ(ZoneCount(), 4);
    // The emptied range keeps its row, as after any removal, for new samples to go into.
    EXPECT_EQ(CountZonesInRange(1, 42), 0u);
}

// --- Removing -------------------------------------------------------------------------------------------

TEST_F(SampleListsTest, RemovingSamplesAsksFirstAndARefusalKeepsThem)
{
    AddThreeZones();
    Samples()->SelectRange(0, -1, true);
    // The false adds to the selection. Rows 0 and 2 leave a gap between them, so the removal has
    // to work with single rows and not with a span.
    Samples()->SelectRange(2, -1, false);
    const std::vector<uint32_t> selected = Samples()->GetSelectedIndices();
    ASSERT_EQ(selected.size(), 2u);

    // As the context menu's Remove sends it: to the panel, without a source.
    mBoxHost.mAnswers = {IDNO};
    mPanel->ProcessNotification(nullptr, NB::LNotification::Create(NID_REMOVE_ZONE_REQ));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, L"Are you sure you want to remove these 2 samples?");
    EXPECT_EQ(Boxes()[0].caption, L"Remove Sample");
    EXPECT_EQ(Boxes()[0].flags, 4u);
    EXPECT_EQ(ZoneCount(), 3);
    EXPECT_EQ(SampleRows().size(), 3u);

    mBoxHost.mAnswers = {IDYES};
    // The indices were taken before the refusal and still fit, since a refusal leaves the rows as
    // they were.
    EXPECT_EQ(Samples()->RemoveItems(selected), 1);
    EXPECT_EQ(Name(Zone(0)), L"");
    EXPECT_EQ(Name(Zone(2)), L"");
    EXPECT_EQ(SampleRows(), std::vector<std::wstring>{L"C:\\s\\b.wav"});
    // b moves up from group 2 to 1: after a removal the groups of the range count from 1 without
    // gaps again.
    EXPECT_EQ(Group(Zone(1)), 1);

    // One row: its name in the question.
    mBoxHost.mAnswers = {IDYES};
    EXPECT_EQ(Samples()->RemoveItems({0}), 1);
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[2].text, L"Are you sure you want to remove sample:\nC:\\s\\b.wav\n ?");
    EXPECT_EQ(ZoneCount(), 0);

    // Nothing selected: nothing asked.
    EXPECT_EQ(Samples()->RemoveItems({}), 0);
    EXPECT_EQ(Boxes().size(), 3u);
}

TEST_F(SampleListsTest, RemovingARangeAsksFirstAndARefusalKeepsItsZones)
{
    AddThreeZones();
    ASSERT_EQ(Add(L"C:\\s\\d.wav", 43, 127, 1), 0);
    // The request carries no range, so it applies to the selected row. RemoveRange below takes the
    // row as its argument instead.
    SelectRangeRow(0);
    mBoxHost.mAnswers = {IDNO};
    mPanel->ProcessNotification(nullptr, NB::LNotification::Create(NID_REMOVE_VELOCITY_RANGE_REQ));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, L"Remove Velocity Range");
    EXPECT_EQ(Boxes()[0].flags, 4u);
    EXPECT_EQ(ZoneCount(), 4);
    EXPECT_EQ(RangeRows().size(), 2u);

    mBoxHost.mAnswers = {IDYES};
    Ranges()->RemoveRange(0);
    Drain();
    EXPECT_EQ(ZoneCount(), 1);
    EXPECT_EQ(RangeRows(), std::vector<std::wstring>{L"043 - 127"});
    // The zone stays in its slot. A removal empties slots 0 to 2 but does not move later zones
    // down to fill them.
    EXPECT_EQ(Name(Zone(3)), L"C:\\s\\d.wav");
}

// --- Editing a range ----------------------------------------------------------------------------------

TEST_F(SampleListsTest, AnEditedRangeOutsideItsBoundsOrOnAnotherRowIsRefused)
{
    ASSERT_EQ(Add(L"C:\\s\\a.wav", 10, 20, 1), 0);
    ASSERT_EQ(Add(L"C:\\s\\b.wav", 30, 40, 1), 0);
    struct Case
    {
        double start, end;
        const wchar_t* message;
    };
    const Case cases[] = {
        {20, 10, L"The velocity range you have entered is invalid."},
        {10, 20, L"The velocity range already exists."}, // unchanged: its own row
        {30, 40, L"The velocity range already exists."},
    };
    for (const Case& c : cases)
    {
        // Starts a new script for each case, which also empties the list of shown dialogs, so the
        // counts below belong to this case alone.
        Script() = DialogScript();
        // The first step enters the refused range. The second cancels the dialog that Retry opens,
        // and without it the loop of question and dialog would have no scripted end.
        Script().mSteps = {
            {{{L"startVelocityNumericUpDown", c.start}, {L"endVelocityNumericUpDown", c.end}}, IDOK},
            {{}, IDCANCEL}};
        mEngineHost.mBoxes.clear();
        mBoxHost.mAnswers = {IDRETRY};
        Ranges()->EditRange(0);
        ASSERT_EQ(Boxes().size(), 1u) << c.start;
        EXPECT_EQ(Boxes()[0].text, c.message);
        EXPECT_EQ(Boxes()[0].caption, L"Invalid Velocity Range");
        EXPECT_EQ(Boxes()[0].flags, 5u);
        // Retry opens the dialog again with the row's own range.
        ASSERT_EQ(Script().mShown.size(), 2u);
        // The second dialog does not keep the refused entry: both open with 10 and 20, the range
        // of the row being edited.
        for (const ShownDialog& shown : Script().mShown)
        {
            EXPECT_EQ(shown.mFields.at(L"startVelocityNumericUpDown"), 10.0);
            EXPECT_EQ(shown.mFields.at(L"endVelocityNumericUpDown"), 20.0);
        }
        EXPECT_EQ(Range(Zone(0)), std::make_pair(10, 20));
        EXPECT_EQ(RangeRows(), (std::vector<std::wstring>{L"010 - 020", L"030 - 040"}));
    }
}

TEST_F(SampleListsTest, AnEditedRangeMovesItsZonesWithinTheFieldBounds)
{
    ASSERT_EQ(Add(L"C:\\s\\a.wav", 10, 20, 1), 0);
    struct Case
    {
        double start, end;
        std::pair<int, int> range; // the fields keep 1 to 127
    };
    // The cases build on each other: the row goes from 10 - 20 to 64 - 64, then to 1 - 127, then
    // to 5 - 31. The fields pull 0 up to 1 and 128 down to 127, and round 5.4 to 5 and 30.6 to 31.
    const Case cases[] = {{64, 64, {64, 64}}, {0, 128, {1, 127}}, {5.4, 30.6, {5, 31}}};
    for (const Case& c : cases)
    {
        Script().mSteps = {
            {{{L"startVelocityNumericUpDown", c.start}, {L"endVelocityNumericUpDown", c.end}}, IDOK}};
        SelectRangeRow(0);
        // As the context menu's Edit sends it.
        mPanel->ProcessNotification(nullptr, NB::LNotification::Create(NID_CHANGE_VELOCITY_RANGE_REQ));
        EXPECT_EQ(Range(Zone(0)), c.range) << c.start;
        EXPECT_EQ(RangeRows(), std::vector<std::wstring>{
                                   LVelocityRangeItemData::FormatRange(static_cast<uint8_t>(c.range.first),
                                                                       static_cast<uint8_t>(c.range.second))
                                       .GetData()});
    }
    EXPECT_TRUE(Boxes().empty());
    // A cancelled dialog changes nothing.
    Script().mSteps = {{{{L"startVelocityNumericUpDown", 2}}, IDCANCEL}};
    Ranges()->EditRange(0);
    EXPECT_EQ(Range(Zone(0)), std::make_pair(5, 31));
}

// --- Keys ---------------------------------------------------------------------------------------------

TEST_F(SampleListsTest, KeyFlagsSayTheSelectionCouldNotMove)
{
    AddThreeZones();
    // Calls the list's handler directly, without focus and without a key release, so the flags are
    // seen as the list itself sets them.
    const auto press = [&](uint32_t key)
    { Samples()->OnKeyDown(NB::LKeyParam::Create(NB::KeyCode::FromKeyMessage(key, true, false, 0))); };
    Samples()->DeselectAll();
    press(VK_UP);
    EXPECT_TRUE(Samples()->IsUpAtFirstRow());
    press(VK_DOWN); // selects row 0: the flags go
    EXPECT_FALSE(Samples()->IsUpAtFirstRow());
    EXPECT_FALSE(Samples()->IsDownAtLastRow());
    Samples()->SelectRange(2, -1, true);
    press(VK_DOWN);
    EXPECT_TRUE(Samples()->IsDownAtLastRow());
    // Selecting a row from code clears the flag as well, not only a key that moves the selection.
    Samples()->SelectRange(1, -1, true);
    EXPECT_FALSE(Samples()->IsDownAtLastRow());
    // This press still moves, from row 1 to row 0, so no flag is set. Only the next one finds no
    // row above.
    press(VK_UP);
    EXPECT_FALSE(Samples()->IsUpAtFirstRow());
    press(VK_UP);
    EXPECT_TRUE(Samples()->IsUpAtFirstRow());
}

TEST_F(SampleListsTest, ArrowsStepBetweenRangesAndDeleteAsksFirst)
{
    ASSERT_EQ(Add(L"C:\\s\\a.wav", 1, 42, 1), 0);
    ASSERT_EQ(Add(L"C:\\s\\b.wav", 1, 42, 2), 0);
    ASSERT_EQ(Add(L"C:\\s\\c.wav", 43, 127, 1), 0);
    SelectRangeRow(0);
    PointAt(*Samples(), 1);
    // A click instead of SelectRange, because the keys go to the control with the focus. It also
    // selects row 1, the last sample of the range, from which Down has to leave the list.
    Press(mServices.mCursor.x, mServices.mCursor.y);
    Release(mServices.mCursor.x, mServices.mCursor.y);
    ASSERT_TRUE(Samples()->HasFocus());
    // Down on the last sample: the next range, its first sample.
    Key(VK_DOWN, true);
    Key(VK_DOWN, false);
    EXPECT_EQ(Ranges()->GetEndIndex(), 1);
    EXPECT_EQ(SampleRows(), std::vector<std::wstring>{L"C:\\s\\c.wav"});
    EXPECT_EQ(Samples()->GetEndIndex(), 0);
    EXPECT_TRUE(Samples()->HasFocus());
    // Up on the first sample: the previous range, its last sample.
    Key(VK_UP, true);
    Key(VK_UP, false);
    EXPECT_EQ(Ranges()->GetEndIndex(), 0);
    EXPECT_EQ(Samples()->GetEndIndex(), 1);
    // Delete on the samples list asks; No keeps the sample.
    mBoxHost.mAnswers = {IDNO};
    Key(VK_DELETE, true);
    Key(VK_DELETE, false);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(ZoneCount(), 3);
    // Left: the range list takes the focus and no sample stays selected.
    Key(VK_LEFT, true);
    Key(VK_LEFT, false);
    EXPECT_TRUE(Ranges()->HasFocus());
    EXPECT_TRUE(Samples()->GetSelectedIndices().empty());
    // Right: back to the samples, the first one selected.
    Key(VK_RIGHT, true);
    Key(VK_RIGHT, false);
    EXPECT_TRUE(Samples()->HasFocus());
    EXPECT_EQ(Samples()->GetEndIndex(), 0);
}

// --- Dragging out of the samples list -------------------------------------------------------------------

TEST_F(SampleListsTest, ASampleDraggedOntoAnotherRangeMovesThere)
{
    // A real file again: the drag ends in a drop that frees the zone and adds its sample anew from
    // the path.
    const String a = WriteHit(L"a.wav", 12000);
    ASSERT_EQ(Add(L"C:\\s\\x.wav", 1, 42, 1), 0);
    ASSERT_EQ(Add(a.GetData(), 1, 42, 2), 0);
    ASSERT_EQ(Add(L"C:\\s\\y.wav", 43, 127, 1), 0);
    SelectRangeRow(0);
    // The two calls of PointAt only find the coordinates of start and target. No button is down
    // yet, so they drag nothing.
    PointAt(*Samples(), 1);
    const NB::PointT<long> from = mServices.mCursor;
    PointAt(*Ranges(), 1);
    const NB::PointT<long> to = mServices.mCursor;
    Press(from.x, from.y);
    // Multiplying before dividing keeps small distances from being cut to 0, and the tenth step
    // lands exactly on the target: (to - from) * 10 / 10.
    for (long step = 1; step <= 10; ++step)
        MoveTo(from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10);
    Release(to.x, to.y);
    EXPECT_EQ(Range(Zone(1)), std::make_pair(43, 127));
    // y holds group 1 of the target range, so the dragged sample goes behind it as 2.
    EXPECT_EQ(Group(Zone(1)), 2);
    EXPECT_EQ(Name(Zone(1)), std::wstring(a.GetData()));
    EXPECT_EQ(SampleRows(), std::vector<std::wstring>{L"C:\\s\\x.wav"});
    EXPECT_EQ(ZoneCount(), 3);
}

// --- The samples list's buttons -------------------------------------------------------------------------

TEST_F(SampleListsTest, TheRoundRobinButtonWritesTheModeThroughTheMainControl)
{
    const RCPtr<NB::LButton> button = mPanel->GetRoundRobinModeButton();
    // The mode is set to 1 first, so the later wait for 0 needs a real change and cannot pass on a
    // value that was there from the start. Both waits read the module, which gets the write a
    // little later than the engine.
    button->SetValue(1.0);
    EXPECT_TRUE(
        NBTest::WaitUntil([&] { return ModuleValue(kSlot0 + kIsRandom).ToInt32() == 1; }, NBTest::kWaitMs));
    button->SetValue(0.0);
    EXPECT_TRUE(
        NBTest::WaitUntil([&] { return ModuleValue(kSlot0 + kIsRandom).ToInt32() == 0; }, NBTest::kWaitMs));
}
