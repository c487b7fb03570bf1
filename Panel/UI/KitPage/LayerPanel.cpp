/*
 * Joins one layer's controls to its parameters and to the engine's preview player. Initialize
 * finds the child panels and buttons and binds the handlers, so the other methods do their work
 * only after it has run. Engine values arrive by two routes: the instrument path through
 * SetParamValueLocal, which updates the name, and the loop value through ForwardSetParamValue,
 * which updates the button. In the other direction, a change of the loop button is queued for the
 * engine. The play button's value doubles as the preview state: PlayLayer reads it to choose
 * between starting and stopping, and OnPlaybackStopped clears it.
 */
#include "Panel/UI/KitPage/LayerPanel.h"

#include "NBFramework/Controls/Button.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "Panel/Engine/EngineHost.h"
#include "Panel/Engine/EngineNotifications.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/KitPage/LayerInstrumentPaths.h"
#include "Panel/UI/KitPage/LayerLoadPanel.h"
#include "Panel/UI/MirrorComposites.h"

#include <windows.h>

#include <string>

using namespace NB;

namespace
{
constexpr wchar_t kPlaybackErrorText[] = L"Failed to play sample file: %s";
constexpr wchar_t kPlaybackErrorCaption[] = L"Sample Playback Error";

// The control of that name below parent as T; null when there is none or it is of another class.
template <class T>
RCPtr<T> ChildAs(LControl& parent, const wchar_t* name)
{
    return RCPtr<T>(dynamic_cast<T*>(parent.GetSubControl(name).Get()));
}
} // namespace

LLayerPanel::LLayerPanel(LControl* parent, const String& name) : LOwnHandlerMap(parent, name) {}

// Unlike ChildAs, this throws when the child is missing or of another class, so the members filled
// through it are set once Initialize succeeds.
template <class T>
RCPtr<T> LLayerPanel::FindChild(LControl& parent, const wchar_t* name) const
{
    RCPtr<T> child = ChildAs<T>(parent, name);
    if (!child)
        NB_THROW_RUNTIME((std::wstring(L"Null Pointer : Cannot find child ") + name).c_str());
    return child;
}

HRESULT LLayerPanel::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    mLayerLoadPanel = FindChild<LLayerLoadPanel>(*this, L"layerLoadPanel");
    mAmplifier = FindChild<IAmplifier>(*this, L"amplifier");
    mTone = FindChild<ITone>(*this, L"tone");
    mVelocityDynamics = FindChild<IVelocityDynamics>(*this, L"velocityDynamics");
    mVelocityRange = FindChild<IVelocityRange>(*this, L"velocityRange");
    const RCPtr<LControl> isLooped = FindChild<LControl>(*this, L"isLooped");
    // The button sits one level down, inside the "isLooped" control, so it is looked up there and
    // the error text names both levels.
    mIsLoopedButton = ChildAs<LButton>(*isLooped, L"button");
    if (!mIsLoopedButton)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child isLooped->button");
    Bind(&LLayerPanel::OnLoopButtonValueChange, mIsLoopedButton, NID_VALUE_CHANGE);
    mLooped = LLooped::Create();
    mPlayLayerButton = ChildAs<LButton>(*this, L"playLayerButton");
    if (!mPlayLayerButton)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child playButton");
    Bind(&LLayerPanel::OnPlayLayerButtonClick, mPlayLayerButton, NID_LEFT_CLICK);
    // Bound to the application centre rather than to a source of its own, so the end of a preview
    // started by another panel arrives here too.
    Bind(&LLayerPanel::OnPlaybackStopped, GetApplicationNotificationCenter(), NID_WAV_FILE_PLAYBACK_STOPPED);
    return 0;
}

HRESULT LLayerPanel::ReleaseInternalReferences()
{
    // The child getters and GetLooped answer null from here on; the handlers test the buttons and
    // the loop module before using them.
    mAmplifier.Reset();
    mTone.Reset();
    mVelocityDynamics.Reset();
    mVelocityRange.Reset();
    mLooped.Reset();
    mLayerLoadPanel.Reset();
    mPlayLayerButton.Reset();
    mIsLoopedButton.Reset();
    return LPanel::ReleaseInternalReferences();
}

int32_t LLayerPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool)
{
    // Only the layer's own parameter is taken. With a first id of 100, id 100 sets the name, while
    // the loop value at 116 is refused here and is handled in ForwardSetParamValue.
    if (descriptor.mID != GetFirstParamID() + kInstrumentPathOffset)
        return E_FAIL;
    if (mLayerLoadPanel)
        mLayerLoadPanel->SetLayerName(
            LayerInstrumentPaths::DisplayName(LayerInstrumentPaths::FromParamValue(value)));
    return 0;
}

int32_t LLayerPanel::ForwardSetParamValue(const ParamDescriptor& descriptor, const Variant& value)
{
    // The loop module has no control of its own, so its value is caught here on the way up; ids
    // that belong to any other module continue to the parent.
    if (mLooped && FindModuleForParam(descriptor.mID).Get() == mLooped.Get())
    {
        // The button limits the value to 0 to 1: any value above 0 is on.
        if (mIsLoopedButton)
            mIsLoopedButton->SetValue(value.ToInt8());
        return 0;
    }
    const RCPtr<LParameterizedModule> parent = LParameterizedModule::GetParent();
    return parent ? parent->ForwardSetParamValue(descriptor, value) : -1;
}

HRESULT LLayerPanel::OnLoopButtonValueChange(const RCPtr<LNotificationDistributor>& source,
                                             const ConstRCPtr<LNotification>&)
{
    // The button is cast to its distributor base so that both sides of the comparison point to the
    // same base type as the source.
    if (!mIsLoopedButton || source.Get() != static_cast<LNotificationDistributor*>(mIsLoopedButton.Get()))
        return 1;
    if (mLooped)
        MirrorComposites::QueueSwitch(*this, mLooped->GetFirstParamID(), *mIsLoopedButton);
    MirrorComposites::ShowSwitchText(*mIsLoopedButton, kLoopOnKey, kLoopOffKey);
    return 1;
}

HRESULT LLayerPanel::OnPlayLayerButtonClick(const RCPtr<LNotificationDistributor>&,
                                            const ConstRCPtr<LNotification>&)
{
    PlayLayer();
    return 1;
}

HRESULT LLayerPanel::OnPlaybackStopped(const RCPtr<LNotificationDistributor>&,
                                       const ConstRCPtr<LNotification>&)
{
    if (mPlayLayerButton)
        mPlayLayerButton->SetValue(0);
    return 1;
}

void LLayerPanel::PlayLayer()
{
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    if (!engine || !mPlayLayerButton)
        return;
    if (mPlayLayerButton->GetValue() != 0)
    {
        // The button is not reset here; OnPlaybackStopped does that when the end of the preview is
        // reported.
        engine->StopPreview();
        return;
    }
    const String stored =
        LayerInstrumentPaths::ReadStoredPath(*engine, GetFirstParamID() + kInstrumentPathOffset);
    // An empty layer ends here, before a running preview is touched, so clicking play on it leaves
    // another layer's preview playing. The same holds when no sample is found below.
    if (stored.IsEmpty())
        return;
    String samplePath;
    if (FAILED(engine->GetFirstSamplePath(LayerInstrumentPaths::Resolve(*engine, stored), samplePath)) ||
        samplePath.IsEmpty())
        return;
    if (engine->IsPreviewPlaying())
    {
        engine->StopPreview();
        // The old preview's end reaches every layer panel before the new one starts, so no
        // button is left showing a preview that is gone.
        GetApplicationNotificationCenter()->ProcessQueue(false);
    }
    if (FAILED(engine->PlayPreview(samplePath)))
    {
        NB::ShowMessageBox(String::Format(kPlaybackErrorText, samplePath.GetData()),
                           String(kPlaybackErrorCaption), MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    // Set only after a successful start, so that the next click takes the stop branch above; after
    // a failure the button keeps its 0.
    if (engine->IsPreviewPlaying())
        mPlayLayerButton->SetValue(1);
}
