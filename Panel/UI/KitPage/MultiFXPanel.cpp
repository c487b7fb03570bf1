#include "Panel/UI/KitPage/MultiFXPanel.h"

#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Notification/NotificationParams.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/NumUpDownWithKnobOrSliderPanel.h"

#include <cwctype>
#include <iterator>
#include <string>

using namespace NB;

namespace
{

constexpr uint32_t Pages(std::initializer_list<int32_t> pages)
{
    uint32_t mask = 0;
    for (const int32_t page : pages)
        mask |= 1u << page;
    return mask;
}

// Each effect type's page and, for the types whose delays have a range of their own, that range.
// The type is known by its item's text in upper case, tried in this order; "OFF" matches none.
struct EffectType
{
    const wchar_t* mName;
    int32_t mPage;
    bool mSetsDelayRange;
    double mDelayMinimum;
    double mDelayMaximum;
};
// clang-format off
constexpr EffectType kEffectTypes[] = {
    // text                   page                                    range  min  max
    {L"MONO FLANGER",        LMultiFXPanel::kFlangerChorusPage,      false, 0,   0},
    {L"STEREO FLANGER",      LMultiFXPanel::kFlangerChorusPage,      false, 0,   0},
    {L"XOVER FLANGER",       LMultiFXPanel::kFlangerChorusPage,      false, 0,   0},
    {L"MONO CHORUS 1",       LMultiFXPanel::kFlangerChorusPage,      false, 0,   0},
    {L"MONO CHORUS 2",       LMultiFXPanel::kFlangerChorusPage,      false, 0,   0},
    {L"STEREO CHORUS",       LMultiFXPanel::kFlangerChorusPage,      false, 0,   0},
    {L"XOVER STEREO CHORUS", LMultiFXPanel::kFlangerChorusPage,      false, 0,   0},
    {L"MONO VIBRATO",        LMultiFXPanel::kVibratoPage,            false, 0,   0},
    {L"VIBRATO",             LMultiFXPanel::kVibratoPage,            false, 0,   0},
    {L"MONO DOUBLER",        LMultiFXPanel::kDoublerSlapbackPage,    true,  35,  80},
    {L"DOUBLER",             LMultiFXPanel::kDoublerSlapbackPage,    true,  35,  80},
    {L"MONO SLAPBACK",       LMultiFXPanel::kDoublerSlapbackPage,    true,  75,  250},
    {L"SLAPBACK",            LMultiFXPanel::kDoublerSlapbackPage,    true,  75,  250},
    {L"MONO DELAY",          LMultiFXPanel::kMonoPingPongDelayPage,  true,  0,   999},
    {L"DELAY",               LMultiFXPanel::kStereoDelayPage,        true,  0,   999},
    {L"XOVER DELAY",         LMultiFXPanel::kXOverDelayPage,         true,  0,   999},
    {L"PING PONG DELAY",     LMultiFXPanel::kMonoPingPongDelayPage,  true,  0,   999},
};
// clang-format on

// The delay controls, in the order their range is set.
constexpr const wchar_t* kDelayControls[] = {L"leftDelay", L"delay", L"rightDelay"};

std::wstring ToUpper(const String& text)
{
    std::wstring upper(text.GetData());
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    return upper;
}

} // namespace

const wchar_t* const LMultiFXPanel::kPageNames[kPageCount] = {
    L"doublerSlapback", L"flangerChorus", L"monoPingPongDelay", L"stereoDelay", L"vibrato", L"xOverDelay",
};

// In the order the pages are set up. Where two controls share an offset (a stereo page's left
// delay and feedback, the other pages' delay and feedback), the left one comes first: an engine
// value goes to the first the shown page has.
// clang-format off
const EffectBinding LMultiFXPanel::kBindings[10] = {
    // control           offset written            shown               label                    min  max
    {L"level",         1, ParamWidth::Int8,   ParamWidth::UInt8,  L"LEVEL_LABEL",          0,   99},
    {L"rate",          7, ParamWidth::Int8,   ParamWidth::UInt8,  L"RATE_LABEL",           0,   99},
    {L"depth",         6, ParamWidth::Int8,   ParamWidth::UInt8,  L"DEPTH_LABEL",          0,   99},
    {L"damp",          8, ParamWidth::Int8,   ParamWidth::Int8,   L"DAMP_LABEL",           -99, 99},
    {L"leftDelay",     2, ParamWidth::Int16,  ParamWidth::UInt16, L"LEFT_DELAY_LABEL",     0,   99},
    {L"delay",         2, ParamWidth::Int16,  ParamWidth::UInt16, L"DELAY_LABEL",          0,   99},
    {L"leftFeedback",  4, ParamWidth::UInt8,  ParamWidth::Int8,   L"LEFT_FEEDBACK_LABEL",  0,   99},
    {L"feedback",      4, ParamWidth::UInt8,  ParamWidth::Int8,   L"FEEDBACK_LABEL",       0,   99},
    {L"rightDelay",    3, ParamWidth::UInt16, ParamWidth::UInt16, L"RIGHT_DELAY_LABEL",    0,   99},
    {L"rightFeedback", 5, ParamWidth::UInt8,  ParamWidth::Int8,   L"RIGHT_FEEDBACK_LABEL", 0,   99},
};
const uint32_t LMultiFXPanel::kRequiredOn[10] = {
    Pages({0, 1, 2, 3, 4, 5}), // level
    Pages({1, 4}),             // rate
    Pages({1, 4}),             // depth
    Pages({2, 3, 5}),          // damp
    Pages({3, 5}),             // leftDelay
    Pages({0, 2}),             // delay
    Pages({3}),                // leftFeedback
    Pages({1, 2, 5}),          // feedback
    Pages({3, 5}),             // rightDelay
    Pages({3}),                // rightFeedback
};
// clang-format on

void LMultiFXPanel::SetUpBindings()
{
    for (int32_t page = 0; page < kPageCount; ++page)
    {
        mPages[page] = GetSubControl(kPageNames[page]);
        if (!mPages[page])
            NB_THROW_RUNTIME((std::wstring(L"Null Pointer : Cannot find child ") + kPageNames[page]).c_str());
    }
    for (int32_t page = 0; page < kPageCount; ++page)
    {
        for (size_t row = 0; row < std::size(kBindings); ++row)
        {
            const EffectBinding& binding = kBindings[row];
            const std::wstring missing = std::wstring(L"Cannot find child Control ") + binding.mControlName;
            const RCPtr<LNumUpDownWithKnobOrSliderPanel> control = GetPageControl(page, binding.mControlName);
            // The same control on several pages stands for one parameter: each is bound to it.
            if (control || (kRequiredOn[row] & (1u << page)) != 0)
                BindRow(binding, control, missing.c_str());
        }
        mPages[page]->SetVisible(false);
    }
    mCurrentPage = kNoPage;
    const RCPtr<LComboBox> types(dynamic_cast<LComboBox*>(GetSubControl(L"typeComboBox").Get()));
    // The panel cannot be used without its type list: nothing would ever show a page.
    if (!types)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child typeComboBox");
    BindTypeList(types, kTypeOffset);
}

HRESULT LMultiFXPanel::ReleaseInternalReferences()
{
    for (RCPtr<LControl>& page : mPages)
        page.Reset();
    return LMirrorPanel::ReleaseInternalReferences();
}

void LMultiFXPanel::OnTypeChosen(int32_t, int32_t) { ShowTypePage(); }

void LMultiFXPanel::ShowTypePage()
{
    for (const RCPtr<LControl>& page : mPages)
    {
        if (page)
            page->SetVisible(false);
    }
    mCurrentPage = kNoPage;
    const RCPtr<LComboBox> types = GetTypeComboBox();
    if (!types)
        return;
    const int32_t selected = types->GetSelectedIndex();
    const RCPtr<LListBox> list = types->GetListBox();
    if (selected < 0 || !list)
        return;
    const std::wstring text = ToUpper(list->GetItemText(static_cast<uint32_t>(selected)));
    for (const EffectType& type : kEffectTypes)
    {
        if (text != type.mName)
            continue;
        mCurrentPage = type.mPage;
        if (type.mSetsDelayRange)
            SetDelayRange(type.mDelayMinimum, type.mDelayMaximum);
        break;
    }
    if (mCurrentPage == kNoPage || !mPages[mCurrentPage])
        return;
    mPages[mCurrentPage]->SetVisible(true);
    // The hidden page's controls did not follow the engine: fill the shown one afresh.
    if (const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance())
        engine->RequestParamValues(ParamDescriptors(ParamRange{GetFirstParamID(), kParamCount}));
}

void LMultiFXPanel::SetDelayRange(double minimum, double maximum)
{
    for (int32_t page = 0; page < kPageCount; ++page)
    {
        for (const wchar_t* name : kDelayControls)
        {
            if (const RCPtr<LNumUpDownWithKnobOrSliderPanel> control = GetPageControl(page, name))
                control->SetValueRange(minimum, maximum, kLinearRange);
        }
    }
}

int32_t LMultiFXPanel::ShowParamValue(int32_t offset, const Variant& value)
{
    if (offset == kTypeOffset)
        return LMirrorPanel::ShowParamValue(offset, value);
    if (mCurrentPage == kNoPage || offset == kUnshownOffset)
        return 0;
    if (!IsParamOffset(offset))
        return E_FAIL;
    // Where two controls share the offset, the first the shown page has takes the value.
    for (const EffectBinding& binding : kBindings)
    {
        if (binding.mOffset != offset)
            continue;
        if (const MirrorBound* bound = FindBound(GetPageControl(mCurrentPage, binding.mControlName).Get()))
        {
            ShowBound(*bound, value);
            break;
        }
    }
    return 0;
}

RCPtr<LControl> LMultiFXPanel::GetPage(int32_t page) const
{
    return page >= 0 && page < kPageCount ? mPages[page] : nullptr;
}

RCPtr<LNumUpDownWithKnobOrSliderPanel> LMultiFXPanel::GetPageControl(int32_t page, const wchar_t* name) const
{
    const RCPtr<LControl> holder = GetPage(page);
    if (!holder)
        return nullptr;
    return RCPtr<LNumUpDownWithKnobOrSliderPanel>(
        dynamic_cast<LNumUpDownWithKnobOrSliderPanel*>(holder->GetSubControl(name).Get()));
}
