#pragma once
// LMirrorPanel<TInterface, TOwner>: the generic mirror panel. A mirror panel is a skinned panel and
// at once the module interface TInterface of the part it shows (IAmplifier, IReverb, ...), so the
// main control routes that part's values to it. Each panel class (TOwner, named after its part)
// only states its binding table and finds its controls; this class does the rest once, from the
// controls bound to the table's rows:
//   - From the user: a bound control's change is written at FirstParamID + the row's offset, in the
//     row's written width, through the main control above the panel (none: nothing is written).
//   - From the engine: SetParamValueLocal shows the value, read in the row's shown width, in the
//     first control bound to its offset. The panel's own binding of that control is lifted while
//     the value is set, so a value from the engine is never written back: the main control's echo
//     rule does not have to catch it. Offsets of the module without a control answer 0; offsets
//     outside the module (its description's parameter count) E_FAIL.
//   - Type lists (combo boxes whose item i stands for the value i - 1, item 0 "OFF"): the user's
//     choice is written as a signed byte and then handed to OnTypeChosen; a type from the engine
//     selects its item, and when that changes the selection OnTypeChosen runs too, with nothing
//     written. Outside the main control's tree a choice neither writes nor reaches OnTypeChosen.
//
// The panel keeps no copy of the values: its controls hold what is shown. FirstParamID is 0 until
// the main control places the mirror tree.
//
// Threads: UI thread only.

#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/Panel.h"
#include "NBFramework/Notification/NotificationParams.h"
#include "NBFramework/ObjectBase/Exception.h"
#include "Panel/UI/MirrorBinding.h"
#include "Panel/UI/MirrorComposites.h"
#include "Panel/UI/NumUpDownWithKnobOrSliderPanel.h"
#include "Panel/UI/OwnHandlerMap.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// One control bound to a parameter, as a mirror panel holds it once it is set up.
struct MirrorBound
{
    NB::RCPtr<NB::LControl> mControl;
    int32_t mOffset; // from the panel's FirstParamID
    ParamWidth mWrittenWidth;
    ParamWidth mShownWidth;
    SettingHold mHold;
};

namespace MirrorPanels
{
// The direct child of panel with that name as a value composite; null when there is none or it is
// of another class.
NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> FindComposite(const NB::LControl& panel, const wchar_t* name);
} // namespace MirrorPanels

template <class TInterface, class TOwner>
class LMirrorPanel : public LOwnHandlerMap<NB::LPanel, TOwner>, public TInterface
{
public:
    LMirrorPanel(NB::LControl* parent, const NB::String& name)
        : LOwnHandlerMap<NB::LPanel, TOwner>(parent, name)
    {
    }

    // --- LControl ------------------------------------------------------------------------------
    // The panel's result (a failure returned at once); creates the handler map, then binds the
    // table's controls (SetUpBindings). Throws the runtime error for a missing control.
    HRESULT Initialize() override
    {
        const HRESULT result = NB::LPanel::Initialize();
        if (FAILED(result))
            return result;
        this->CreateNotificationHandler();
        SetUpBindings();
        return result;
    }

    HRESULT ReleaseInternalReferences() override
    {
        mBound.clear();
        mTypeLists.clear();
        return NB::LPanel::ReleaseInternalReferences();
    }

    // --- The module interface ------------------------------------------------------------------
    // Shows an engine value (absolute id) as ShowParamValue does. fromDevice is not used.
    int32_t SetParamValueLocal(const NB::ParamDescriptor& descriptor, const NB::Variant& value, bool) override
    {
        return ShowParamValue(descriptor.mID - this->GetFirstParamID(), value);
    }

    // The first control bound at offset (a type list's too); null when none.
    NB::RCPtr<NB::LControl> GetBoundControl(int32_t offset) const
    {
        if (const MirrorBound* bound = FindBoundAt(offset))
            return bound->mControl;
        if (const TypeList* list = FindTypeList(offset))
            return list->mList;
        return nullptr;
    }
    // The same as T; null when it is of another class.
    template <class T>
    NB::RCPtr<T> GetBoundControlAs(int32_t offset) const
    {
        return NB::RCPtr<T>(dynamic_cast<T*>(GetBoundControl(offset).Get()));
    }
    // The value composite bound at offset; null for a parameter shown otherwise or not at all.
    NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> GetControlAt(int32_t offset) const
    {
        return GetBoundControlAs<LNumUpDownWithKnobOrSliderPanel>(offset);
    }

protected:
    // Finds the panel's controls and binds them (BindControl, BindRow, BindTypeList). Throws for a
    // control the panel cannot do without.
    virtual void SetUpBindings() = 0;
    // Shows an engine value at offset: a type list's selects its item; any other goes to the first
    // control bound at that offset. 0; 0 for an offset of the module without a control; E_FAIL
    // for an offset outside the module.
    virtual int32_t ShowParamValue(int32_t offset, const NB::Variant& value)
    {
        if (const TypeList* list = FindTypeList(offset))
            return ShowType(*list, value);
        if (const MirrorBound* bound = FindBoundAt(offset))
            ShowBound(*bound, value);
        return IsParamOffset(offset) ? 0 : E_FAIL;
    }
    // A bound control changed: by the user (after its value was written) or by the engine.
    virtual void OnBoundChanged(const MirrorBound& bound) {}
    // The type list at offset has the item selectedIndex, chosen by the user or moved by the
    // engine, in the main control's tree.
    virtual void OnTypeChosen(int32_t offset, int32_t selectedIndex) {}

    // Binds control to the parameter at offset: its change (NID_SELECTION_CHANGE for a selected
    // index, NID_VALUE_CHANGE otherwise) is written in the written width; an engine value is read in
    // the shown width. The failed-result error when the binding is refused.
    void BindControl(const NB::RCPtr<NB::LControl>& control, int32_t offset, ParamWidth written,
                     ParamWidth shown, SettingHold hold = SettingHold::RangeValue)
    {
        this->Bind(&LMirrorPanel::OnBoundChange, control, MirrorBindings::ChangeNotificationOf(hold));
        mBound.push_back({control, offset, written, shown, hold});
    }
    // Binds the value composite of a table row, set up for it (range, field length, label from the
    // panel's string table); the runtime error "Null Pointer : <missingDetail>" when it is null.
    template <class TRow>
    NB::RCPtr<LNumUpDownWithKnobOrSliderPanel>
    BindRow(const TRow& row, const NB::RCPtr<LNumUpDownWithKnobOrSliderPanel>& composite,
            const wchar_t* missingDetail)
    {
        if (!composite)
            NB_THROW_RUNTIME((std::wstring(L"Null Pointer : ") + missingDetail).c_str());
        MirrorComposites::SetUp(*this, *composite, row.mLabelKey, row.mMinimum, row.mMaximum);
        BindControl(composite, row.mOffset, WrittenWidthOf(row), ShownWidthOf(row));
        return composite;
    }
    // Binds every row of the table to the direct child composite of its name.
    template <class TRow, size_t N>
    void BindChildRows(const TRow (&table)[N], const wchar_t* missingDetail)
    {
        for (const TRow& row : table)
            BindRow(row, MirrorPanels::FindComposite(*this, row.mControlName), missingDetail);
    }
    // Binds a type list of the parameter at offset.
    void BindTypeList(const NB::RCPtr<NB::LComboBox>& list, int32_t offset)
    {
        this->Bind(&LMirrorPanel::OnTypeListChange, list, NB::NID_SELECTION_CHANGE);
        mTypeLists.push_back({list, offset});
    }

    // Shows an engine value in a bound control with the panel's binding of it lifted, so the
    // control's change is not written back; then OnBoundChanged.
    void ShowBound(const MirrorBound& bound, const NB::Variant& value)
    {
        {
            const NB::CAutoNotificationDisabler<TOwner> quiet(
                this->mNotificationHandler, bound.mControl,
                MirrorBindings::ChangeNotificationOf(bound.mHold));
            MirrorBindings::ShowHeld(*bound.mControl, bound.mHold, bound.mShownWidth, value);
        }
        OnBoundChanged(bound);
    }
    // The binding of that control; null when it is not bound.
    const MirrorBound* FindBound(const NB::LNotificationDistributor* control) const
    {
        return FindIn(
            mBound, [control](const MirrorBound& bound)
            { return static_cast<const NB::LNotificationDistributor*>(bound.mControl.Get()) == control; });
    }
    // The first binding at offset; null when none.
    const MirrorBound* FindBoundAt(int32_t offset) const
    {
        return FindIn(mBound, [offset](const MirrorBound& bound) { return bound.mOffset == offset; });
    }
    // Whether offset is one of the module's parameters.
    bool IsParamOffset(int32_t offset) const
    {
        return offset >= 0 && static_cast<uint32_t>(offset) < this->GetParamCount();
    }

private:
    struct TypeList
    {
        NB::RCPtr<NB::LComboBox> mList;
        int32_t mOffset;
    };

    const TypeList* FindTypeList(int32_t offset) const
    {
        return FindIn(mTypeLists, [offset](const TypeList& list) { return list.mOffset == offset; });
    }
    // The first item of items that matches; null when none.
    template <class T, class TMatch>
    static const T* FindIn(const std::vector<T>& items, TMatch matches)
    {
        const auto found = std::find_if(items.begin(), items.end(), matches);
        return found != items.end() ? &*found : nullptr;
    }

    HRESULT OnBoundChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                          const NB::ConstRCPtr<NB::LNotification>&)
    {
        const MirrorBound* bound = FindBound(source.Get());
        if (bound == nullptr)
            return 1;
        MirrorBindings::QueueParamValue(*this, this->GetFirstParamID() + bound->mOffset,
                                        MirrorBindings::ReadHeld(*bound->mControl, bound->mHold),
                                        bound->mWrittenWidth);
        OnBoundChanged(*bound);
        return 1;
    }

    HRESULT OnTypeListChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                             const NB::ConstRCPtr<NB::LNotification>&)
    {
        const TypeList* list =
            FindIn(mTypeLists, [&source](const TypeList& each)
                   { return static_cast<NB::LNotificationDistributor*>(each.mList.Get()) == source.Get(); });
        // Outside the main control's tree nothing is written and the controls stay as they are.
        if (list == nullptr || MirrorBindings::FindMainControl(*this) == nullptr)
            return 1;
        const int32_t selected = list->mList->GetSelectedIndex();
        if (!mShowingType)
            MirrorBindings::QueueParamValue(*this, this->GetFirstParamID() + list->mOffset, selected - 1,
                                            ParamWidth::Int8);
        OnTypeChosen(list->mOffset, selected);
        return 1;
    }

    // Selects the item of an engine type value (its low byte read as signed, plus 1). The list
    // raises its selection change only when the selection moved (not for a value past the list), and
    // the panel's handler must still show what the type shows, so the change is let through and only
    // its write is held back. 0.
    int32_t ShowType(const TypeList& list, const NB::Variant& value)
    {
        struct ShowingType
        {
            bool& mFlag;
            explicit ShowingType(bool& flag) : mFlag(flag) { mFlag = true; }
            ~ShowingType() { mFlag = false; }
        } showing(mShowingType);
        list.mList->SetSelectedIndex(value.ToInt8() + 1);
        return 0;
    }

    std::vector<MirrorBound> mBound;
    std::vector<TypeList> mTypeLists;
    // Set while an engine type selects its item.
    bool mShowingType = false;
};
