#pragma once
// LKitInstrumentPanel: the edit page of one pad (skin type "Tessery.KitInstrumentEditView"), the
// single page of the kit page's pad selector (NB::LKitEditorTabControl). It mirrors the pad's
// kit-instrument module (IKitInstrument): its children "layersPanel"/"layerASettings" and
// "layerBSettings" answer the two layers, "instrumentSettings" the pad's settings. The tab control
// re-targets it at every pad change, so its index in its mirror parent is the pad it shows (0 to 23).
//
// A layer's load panel ("layerLoadPanel" of each layer) asks for an instrument file to be loaded
// into its layer, or emptied (an empty path); the panel makes the engine load it into that layer of
// its pad.
//
// Threads: UI thread only.

#include "DeviceControl/GeneratedCode/Engine/Inc/KitInstrument.h"
#include "NBFramework/Controls/Panel.h"
#include "Panel/UI/OwnHandlerMap.h"

class LKitInstrumentPanel : public LOwnHandlerMap<NB::LPanel, LKitInstrumentPanel>, public IKitInstrument
{
public:
    // The skin's names of the children the panel answers.
    static constexpr wchar_t kLayersPanelName[] = L"layersPanel";
    static constexpr wchar_t kLayerNames[kKitInstrumentLayerCount][16] = {L"layerASettings",
                                                                          L"layerBSettings"};
    static constexpr wchar_t kLoadPanelName[] = L"layerLoadPanel";
    static constexpr wchar_t kInstrumentSettingsName[] = L"instrumentSettings";

    LKitInstrumentPanel(NB::LControl* parent, const NB::String& name);

    // --- LControl ------------------------------------------------------------------------------
    // The panel's result; then the two load panels' requests are bound. No "layersPanel": nothing
    // else is bound. A layer panel or load panel missing under it raises the runtime error.
    HRESULT Initialize() override;
    HRESULT ReleaseInternalReferences() override;

    // --- IKitInstrument ------------------------------------------------------------------------
    using IKitInstrument::GetInstrumentSettings;
    using IKitInstrument::GetLayer;
    // Layer index 0 or 1 of "layersPanel"; null for another index or a missing child.
    NB::RCPtr<ILayer> GetLayer(uint32_t index) override;
    NB::RCPtr<IInstrumentSettings> GetInstrumentSettings() override;

    // --- Own operations ------------------------------------------------------------------------
    // The pad this panel mirrors (its index in the kit).
    uint32_t GetPad() const { return GetIndex(); }
    // The layer's panel ("layerASettings" for 0, "layerBSettings" for 1), any class; null when none.
    NB::RCPtr<NB::LControl> GetLayerControl(uint32_t layer) const;
    // Loads the instrument at path (":" and a path below the user instruments, or a path below the
    // preset instruments; empty empties the layer) into layer (0 or 1) of the panel's pad. The
    // engine's result; E_FAIL without an engine.
    virtual HRESULT LoadInstrumentIntoLayer(const NB::String& path, uint32_t layer);

    // --- Notification handlers (answer 1) ------------------------------------------------------
    // A load panel's request: its path into its layer. Other sources and requests without a path
    // payload are ignored.
    HRESULT OnLoadInstrumentFileRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                        const NB::ConstRCPtr<NB::LNotification>& notification);

private:
    // The load panel of the layer (0 or 1); the runtime error naming it when it is missing.
    NB::RCPtr<NB::LControl> FindLoadPanel(uint32_t layer) const;

    // In layer order; they raise the load requests.
    NB::RCPtr<NB::LControl> mLoadPanels[kKitInstrumentLayerCount];
};
