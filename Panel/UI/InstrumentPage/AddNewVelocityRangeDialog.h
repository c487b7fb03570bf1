#pragma once
// LAddNewVelocityRangeDialog: the dialog "addVelocityRangesDialog" (skin type
// "Tessery.Dialog.AddVelocityRanges") from whose start velocity, range size and count the sample
// control panel adds consecutive velocity ranges (fields "startVelocityNumericUpDown",
// "sizeNumericUpDown", "countNumericUpDown": 1 to 127, three digits). The count is kept in the
// user settings file ("AddNewVelocityRangeDialog_VelocityRangeCount", 16 at first) whenever the
// dialog closes, OK or Cancel.
//
// Threads: UI thread only.

#include "NBFramework/Controls/Dialog.h"
#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/NumericUpDown.h"
#include "NBFramework/Controls/TextBox.h"
#include "Panel/UI/OwnHandlerMap.h"
#include "Panel/UI/InstrumentPage/SampleControlRequests.h"

#include <cstdint>
#include <vector>

class LAddNewVelocityRangeDialog : public LOwnHandlerMap<NB::LDialog, LAddNewVelocityRangeDialog>
{
public:
    static constexpr wchar_t kCountSetting[] = L"AddNewVelocityRangeDialog_VelocityRangeCount";
    static constexpr int32_t kDefaultCount = 16;

    LAddNewVelocityRangeDialog(NB::LControl* parent, const NB::String& name) : LOwnHandlerMap(parent, name) {}

    // The ranges the values ask for: from start on, each size velocities wide and the next right
    // after it, count of them, but none past 127: the range that reaches 127 ends there and is the
    // last. Empty when any value is below 1.
    static std::vector<VelocityPair> MakeRanges(int8_t start, int8_t size, int8_t count);

    // The dialog's result; the runtime error naming a missing field. The count shows the stored one.
    HRESULT Initialize() override;
    HRESULT ReleaseInternalReferences() override;

    // The typed values, rounded; the outputs are left as they were without the fields.
    void GetValues(int8_t& start, int8_t& size, int8_t& count) const;

protected:
    // Stores the count.
    void OnClosed() override;

private:
    NB::RCPtr<NB::LNumericUpDown> mStart;
    NB::RCPtr<NB::LNumericUpDown> mSize;
    NB::RCPtr<NB::LNumericUpDown> mCount;
};
