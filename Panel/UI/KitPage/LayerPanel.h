#pragma once
// LLayerPanel: one sound layer (skin type "Tessery.LayerSettings"): the kit-instrument page shows
// two ("layerASettings", "layerBSettings"), the instrument page one ("layer1"). It is the layer's
// mirror module (ILayer), a container: its child getters answer the panels found by skin name
// ("amplifier", "tone", "velocityDynamics", "velocityRange") through their module interfaces, so
// it needs none of their classes, and a child of another class answers null and is skipped when
// the mirror tree is placed. The loop setting has no panel: the layer keeps an LLooped module for
// its id and shows the value on the "isLooped" button.
//
// Parameters (from FirstParamID): 0 the path of the loaded instrument (text; shown as its bare
// file name in "layerLoadPanel"); the children at +1 amplifier, +6 tone, +10 velocity dynamics,
// +14 velocity range, +16 loop.
//
// The play button previews the layer instrument's first sample through the engine's preview
// player; one preview plays at a time in the whole program, and every panel's button goes back to
// 0 when any preview stops (NID_WAV_FILE_PLAYBACK_STOPPED).
//
// Threads: UI thread only. The preview's end is posted from the audio thread to the application
// centre and reaches the panel when the UI thread drains it.

#include "DeviceControl/GeneratedCode/Engine/Inc/Layer.h"
#include "NBFramework/Controls/Panel.h"
#include "Panel/UI/OwnHandlerMap.h"

class LLayerLoadPanel;

namespace NB
{
class LButton;
}

class LLayerPanel : public LOwnHandlerMap<NB::LPanel, LLayerPanel>, public ILayer
{
public:
    // The layer's own parameter, and where the loop parameter sits from the layer's first id.
    static constexpr int32_t kInstrumentPathOffset = 0;
    static constexpr int32_t kLoopedOffset = ParamLayout::kLayerLoopedOffset;
    // String-table keys of the loop button's texts (looked up on the button).
    static constexpr wchar_t kLoopOnKey[] = L"LABEL_LOOP_ON";
    static constexpr wchar_t kLoopOffKey[] = L"LABEL_LOOP_OFF";

    LLayerPanel(NB::LControl* parent, const NB::String& name);

    // Starts the preview of the layer's first sample, or stops the preview when the play button
    // shows one playing. Nothing without an engine, an instrument or a sample; a sample that
    // cannot play is reported in a message box.
    virtual void PlayLayer();

    // --- LControl ------------------------------------------------------------------------------
    // The panel's result; finds the children (the runtime error naming a missing one) and binds
    // the loop button, the play button and the preview's end.
    HRESULT Initialize() override;
    HRESULT ReleaseInternalReferences() override;

    // --- ILayer --------------------------------------------------------------------------------
    using ILayer::GetAmplifier;
    using ILayer::GetLooped;
    using ILayer::GetTone;
    using ILayer::GetVelocityDynamics;
    using ILayer::GetVelocityRange;
    NB::RCPtr<IAmplifier> GetAmplifier() override { return mAmplifier; }
    NB::RCPtr<ITone> GetTone() override { return mTone; }
    NB::RCPtr<IVelocityDynamics> GetVelocityDynamics() override { return mVelocityDynamics; }
    NB::RCPtr<IVelocityRange> GetVelocityRange() override { return mVelocityRange; }
    NB::RCPtr<ILooped> GetLooped() override { return mLooped; }
    // The instrument path (offset 0) shown as its file name without extension: 0; E_FAIL for any
    // other id. fromDevice is not used.
    int32_t SetParamValueLocal(const NB::ParamDescriptor& descriptor, const NB::Variant& value,
                               bool fromDevice) override;
    // The loop module hands its value up here: shown on the loop button (0 off, else on): 0. Any
    // other id goes on to the parent (-1 without one).
    int32_t ForwardSetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value) override;

    // The children found by Initialize (null before).
    const NB::RCPtr<LLayerLoadPanel>& GetLayerLoadPanel() const { return mLayerLoadPanel; }
    const NB::RCPtr<NB::LButton>& GetPlayLayerButton() const { return mPlayLayerButton; }
    const NB::RCPtr<NB::LButton>& GetLoopButton() const { return mIsLoopedButton; }

private:
    // The child of that name as T; the runtime error naming it when there is none.
    template <class T>
    NB::RCPtr<T> FindChild(NB::LControl& parent, const wchar_t* name) const;
    // The loop button changed: written to the engine (under a main control), its text updated. 1.
    HRESULT OnLoopButtonValueChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                    const NB::ConstRCPtr<NB::LNotification>& notification);
    // PlayLayer. 1.
    HRESULT OnPlayLayerButtonClick(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                   const NB::ConstRCPtr<NB::LNotification>& notification);
    // Any preview ended: the play button back to 0. 1.
    HRESULT OnPlaybackStopped(const NB::RCPtr<NB::LNotificationDistributor>& source,
                              const NB::ConstRCPtr<NB::LNotification>& notification);

    NB::RCPtr<IAmplifier> mAmplifier;
    NB::RCPtr<ITone> mTone;
    NB::RCPtr<IVelocityDynamics> mVelocityDynamics;
    NB::RCPtr<IVelocityRange> mVelocityRange;
    NB::RCPtr<LLooped> mLooped;
    NB::RCPtr<LLayerLoadPanel> mLayerLoadPanel;
    NB::RCPtr<NB::LButton> mPlayLayerButton;
    NB::RCPtr<NB::LButton> mIsLoopedButton;
};
