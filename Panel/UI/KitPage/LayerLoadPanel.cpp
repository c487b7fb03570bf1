/*
 * Shows the name of a layer's instrument and turns a drop or a delete command into a load request
 * for whoever listens to the panel. Initialize creates the notification handler and looks up the
 * label; joining a root window then installs the context menu and the delete bindings, which need
 * that handler. Both routes end in RaiseLoadRequest: a drop passes the file's path, a delete
 * passes an empty one.
 */
#include "Panel/UI/KitPage/LayerLoadPanel.h"

#include "NBFramework/ControlBase/MenuDescriptor.h"
#include "NBFramework/Controls/FileDropper.h"
#include "NBFramework/Controls/Label.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/System/IClipboard.h"

using namespace NB;

RCPtr<LLoadInstrumentFileReqNotification> LLoadInstrumentFileReqNotification::Create(const String& path)
{
    return RCPtr<LLoadInstrumentFileReqNotification>(new LLoadInstrumentFileReqNotification(path));
}

LLayerLoadPanel::LLayerLoadPanel(LControl* parent, const String& name) : LOwnHandlerMap(parent, name) {}

HRESULT LLayerLoadPanel::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    // The cast gives null when the child is absent or is not a label; Initialize still succeeds,
    // and SetLayerName then answers E_FAIL.
    mLayerNameLabel = RCPtr<LLabel>(dynamic_cast<LLabel*>(GetSubControl(L"layerName").Get()));
    return 0;
}

HRESULT LLayerLoadPanel::ReleaseInternalReferences()
{
    mLayerNameLabel.Reset();
    return LPanel::ReleaseInternalReferences();
}

HRESULT LLayerLoadPanel::SetLayerName(const String& text)
{
    if (!mLayerNameLabel)
        return E_FAIL;
    mLayerNameLabel->SetText(text);
    return 0;
}

bool LLayerLoadPanel::CanAcceptDrop(LControl* dragged)
{
    return dynamic_cast<LFileDropper*>(dragged) != nullptr;
}

HRESULT LLayerLoadPanel::AcceptDrop(LControl* dropped)
{
    const auto* dropper = dynamic_cast<LFileDropper*>(dropped);
    // Checked here as well, so a call that did not go through CanAcceptDrop cannot dereference
    // null.
    if (dropper == nullptr)
        return E_FAIL;
    RaiseLoadRequest(dropper->GetFilePath());
    return 0;
}

HRESULT LLayerLoadPanel::ProcessRootWindowAquired()
{
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    menu->InsertItem(menu->GetItemCount(), GetLocalizedString(kDeleteMenuTextKey), NID_EDIT_DELETE_REQ, true,
                     false);
    SetContextMenuDescriptor(menu);
    // Null until Initialize has created it; the menu is still installed in that case, but its
    // command is not bound.
    if (mNotificationHandler)
    {
        NB_THROW_IF_FAILED(mNotificationHandler->AddSourcelessHandler(&LLayerLoadPanel::OnDeleteRequest,
                                                                      NID_EDIT_DELETE_REQ));
        // A panel that joins a window again keeps its one binding to the shortcut.
        const RCPtr<LNotificationDistributor> center(GetApplicationNotificationCenter());
        HandlerFunction bound = nullptr;
        uint32_t mask = 0;
        if (mNotificationHandler->GetHandler(center, NID_EDIT_DELETE_REQ, bound, mask) != 0)
            Bind(&LLayerLoadPanel::OnDeleteRequest, center, NID_EDIT_DELETE_REQ);
    }
    // The children's own root-window step (their idle work) still runs.
    return LPanel::ProcessRootWindowAquired();
}

HRESULT LLayerLoadPanel::OnDeleteRequest(const RCPtr<LNotificationDistributor>&,
                                         const ConstRCPtr<LNotification>&)
{
    // The shortcut comes through the application centre, which is shared by all load panels, so
    // the focus decides which layer is meant. Without this test one key press would clear the
    // layer of every bound panel.
    if (HasFocus() || ContainsFocus())
        RaiseLoadRequest(String());
    return 1;
}

void LLayerLoadPanel::RaiseLoadRequest(const String& path)
{
    Notify(LNotification::Create(NID_LOAD_INSTRUMENT_FILE_INTO_LAYER_REQ,
                                 LLoadInstrumentFileReqNotification::Create(path)));
}
