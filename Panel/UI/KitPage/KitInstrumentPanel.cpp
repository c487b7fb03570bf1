/*
 * Routes each load panel's request to the engine as a load into one layer of the shown pad, and
 * finds the layer and settings controls by skin name. Initialize stores the load panels in layer
 * order, and the request handler compares the sender with them to learn the layer.
 * LoadInstrumentIntoLayer then adds the current pad index. Layer and settings controls are looked
 * up anew on each call.
 */
#include "Panel/UI/KitPage/KitInstrumentPanel.h"

#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/KitPage/LayerLoadPanel.h"

#include <string>

using namespace NB;

namespace
{

// The names the missing load panels are reported by.
const char* const kLoadPanelReportNames[kKitInstrumentLayerCount] = {"layerALoadPanel", "layerBLoadPanel"};

} // namespace

LKitInstrumentPanel::LKitInstrumentPanel(LControl* parent, const String& name) : LOwnHandlerMap(parent, name)
{
}

HRESULT LKitInstrumentPanel::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    // Returning here leaves mLoadPanels null, which the request handler allows for.
    if (!GetSubControl(kLayersPanelName))
        return result;
    for (uint32_t layer = 0; layer < kKitInstrumentLayerCount; ++layer)
    {
        // FindLoadPanel throws rather than return null, so Bind gets an existing panel.
        mLoadPanels[layer] = FindLoadPanel(layer);
        Bind(&LKitInstrumentPanel::OnLoadInstrumentFileRequest, mLoadPanels[layer],
             NID_LOAD_INSTRUMENT_FILE_INTO_LAYER_REQ);
    }
    return result;
}

HRESULT LKitInstrumentPanel::ReleaseInternalReferences()
{
    for (RCPtr<LControl>& loadPanel : mLoadPanels)
        loadPanel.Reset();
    return LPanel::ReleaseInternalReferences();
}

RCPtr<LControl> LKitInstrumentPanel::FindLoadPanel(uint32_t layer) const
{
    const RCPtr<LControl> layerControl = GetLayerControl(layer);
    RCPtr<LControl> loadPanel = layerControl ? layerControl->GetSubControl(kLoadPanelName) : nullptr;
    // A missing layer control ends here too: for layer 1 either gap reports "layerBLoadPanel".
    if (!loadPanel)
        NB_THROW_RUNTIME(std::string("Null Pointer : Cannot find child ") + kLoadPanelReportNames[layer]);
    return loadPanel;
}

RCPtr<LControl> LKitInstrumentPanel::GetLayerControl(uint32_t layer) const
{
    // GetLayer passes its index on unchecked; this test keeps index 2 from reading past
    // kLayerNames.
    if (layer >= kKitInstrumentLayerCount)
        return nullptr;
    const RCPtr<LControl> layers = GetSubControl(kLayersPanelName);
    return layers ? layers->GetSubControl(kLayerNames[layer]) : nullptr;
}

RCPtr<ILayer> LKitInstrumentPanel::GetLayer(uint32_t index)
{
    return RCPtr<ILayer>::CastFrom(GetLayerControl(index));
}

RCPtr<IInstrumentSettings> LKitInstrumentPanel::GetInstrumentSettings()
{
    return RCPtr<IInstrumentSettings>::CastFrom(GetSubControl(kInstrumentSettingsName));
}

HRESULT LKitInstrumentPanel::LoadInstrumentIntoLayer(const String& path, uint32_t layer)
{
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    // The pad is read at call time: with pad 5 shown, layer 1 loads into pad 5, layer 1.
    return engine ? engine->LoadInstrumentIntoKitLayer(path, GetPad(), layer) : E_FAIL;
}

HRESULT LKitInstrumentPanel::OnLoadInstrumentFileRequest(const RCPtr<LNotificationDistributor>& source,
                                                         const ConstRCPtr<LNotification>& notification)
{
    const auto request =
        notification ? ConstRCPtr<LLoadInstrumentFileReqNotification>::CastFrom(notification->GetParam())
                     : nullptr;
    if (!request)
        return 1;
    for (uint32_t layer = 0; layer < kKitInstrumentLayerCount; ++layer)
    {
        // Without the null test, a null source would match an unbound slot.
        if (mLoadPanels[layer] && source.Get() == mLoadPanels[layer].Get())
            LoadInstrumentIntoLayer(request->GetFilePath(), layer);
    }
    return 1;
}
