#pragma once
// LLayerLoadPanel: the part of a layer panel that names the instrument loaded into the layer (skin
// type "Tessery.KitInstrumentEditView.LayersPanel.LayerLoadPanel", the layer panel's child
// "layerLoadPanel"). It loads nothing itself: an instrument file dropped on it, or "Delete
// Instrument" from its context menu or the Delete key while it holds the focus, is raised as
// NID_LOAD_INSTRUMENT_FILE_INTO_LAYER_REQ through its own distributor, and the kit-instrument panel
// that subscribes to it does the loading (an empty path clears the layer).
//
// Threads: UI thread only; the request is raised synchronously.

#include "NBFramework/Controls/Panel.h"
#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "Panel/UI/OwnHandlerMap.h"

namespace NB
{
class LLabel;
}

// Raised by a layer load panel; payload LLoadInstrumentFileReqNotification.
constexpr wchar_t NID_LOAD_INSTRUMENT_FILE_INTO_LAYER_REQ[] = L"NID_LOAD_INSTRUMENT_FILE_INTO_LAYER_REQ";

// The instrument file to load into the layer; empty: remove the layer's instrument.
class LLoadInstrumentFileReqNotification : public virtual NB::LRefCountedObject
{
public:
    static NB::RCPtr<LLoadInstrumentFileReqNotification> Create(const NB::String& path);
    const NB::String& GetFilePath() const { return mFilePath; }

protected:
    explicit LLoadInstrumentFileReqNotification(const NB::String& path) : mFilePath(path) {}

private:
    NB::String mFilePath;
};

class LLayerLoadPanel : public LOwnHandlerMap<NB::LPanel, LLayerLoadPanel>
{
public:
    LLayerLoadPanel(NB::LControl* parent, const NB::String& name);

    // Shows the instrument's name in the child "layerName": 0; E_FAIL when the skin has none.
    virtual HRESULT SetLayerName(const NB::String& text);

    // --- LControl ------------------------------------------------------------------------------
    // Only a file dropper (one instrument file) is taken.
    bool CanAcceptDrop(NB::LControl* dragged) override;
    // Raises the load request with the dropper's path: 0; E_FAIL for anything but a file dropper.
    HRESULT AcceptDrop(NB::LControl* dropped) override;
    // The context menu with "Delete Instrument" and the delete command's bindings (the menu's own
    // item, and the application centre's Delete shortcut), made each time a root window takes the
    // panel. The base control's root-window step is not run: the panel's menu is its own.
    HRESULT ProcessRootWindowAquired() override;
    // The panel's result; keeps "layerName" when there is one.
    HRESULT Initialize() override;
    HRESULT ReleaseInternalReferences() override;

    // The context-menu text's string-table key, and the command it carries.
    static constexpr wchar_t kDeleteMenuTextKey[] = L"DELETE_CONTEXT_MENU_TEXT";

private:
    // NID_EDIT_DELETE_REQ: clears the layer when the focus is on the panel or inside it. 1.
    HRESULT OnDeleteRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                            const NB::ConstRCPtr<NB::LNotification>& notification);
    // Raises NID_LOAD_INSTRUMENT_FILE_INTO_LAYER_REQ with path.
    void RaiseLoadRequest(const NB::String& path);

    NB::RCPtr<NB::LLabel> mLayerNameLabel;
};
