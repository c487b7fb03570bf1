#pragma once
// LKitEditorView: the kit page of the device view (skin type "Tessery.KitEditor", the device view's
// page "kitPage"), where the user edits the module's current kit. It
//   - holds the kit page's controls: the pad selector with the pad's edit page
//     (NB::LKitEditorTabControl, child "tabControl"), the global-effects page and its button, the
//     kit MIDI settings, the kit size drop-down, the kit browser and the instrument browser;
//   - is the kit of the editor's mirror tree (IKit): its getters answer the panels that mirror the
//     kit's children, found by their skin names, so values from the engine reach them and each
//     learns its first id; a child that is missing or of another class answers null;
//   - shows the current kit's name on "showKitBrowserButton", and only once the engine has applied
//     the kit: a new or opened kit while the module is absent leaves the name as it was;
//   - runs the two browsers: the kit browser ("kitEditorBrowserPanel"/"fileSystemTreeView": open the
//     chosen kit, export it) and the instrument browser (the tab control's
//     "instrumentBrowserFileSystemTreeView": drag an instrument onto a pad or a layer, export it),
//     each with its filter text box, both rebuilt whole from the engine's folder monitors;
//   - refreshes the kit size list each time the "comboViewKitSize" drop-down opens;
//   - offers the device view its two kit commands, new kit and open kit file.
//
// The pads: index k (0 to 23) is the kit's kit-instrument k (ParamLayout::GetPadFirstID(k) below
// the kit's first id), the position of the pad's button in the tab control and the position of its name in
// "panelDivider"'s string table. One pad page serves all pads: GetKitInstrument answers it for the
// selected pad and null for the 23 others.
//
// Threads: UI thread only. The engine's and disk monitors' notifications reach the view when the UI
// thread drains the application centre.

#include "DeviceControl/GeneratedCode/Engine/Inc/Kit.h"
#include "NBFramework/ControlBase/Control.h"
#include "Panel/UI/Browsers/BrowserRoots.h"
#include "Panel/UI/OwnHandlerMap.h"
#include "Panel/UI/UserContentExporter.h"

#include <cstdint>

namespace NB
{
class LButton;
class LKitEditorTabControl;
} // namespace NB

class LFileSystemTreeView;

class LKitEditorView : public LOwnHandlerMap<NB::LControl, LKitEditorView>, public IKit
{
public:
    // The pads' button names, in pad index order.
    static constexpr int kPadCount = ParamLayout::kPadCount;
    static const wchar_t* const kPadNames[kPadCount];
    // The pad the editor shows first.
    static constexpr int kFirstShownPad = 22;
    // Characters of a kit file's name that the kit name button shows.
    static constexpr int32_t kKitNameMaxLength = 26;

    LKitEditorView(NB::LControl* parent, const NB::String& name);

    // --- LControl ------------------------------------------------------------------------------
    // The control's result (a failure returned at once); then finds the children it works with and
    // binds their notifications. A missing child raises the runtime error naming it; a refused
    // binding the failed-result error.
    HRESULT Initialize() override;
    // Gives the browsers their roots (while no folder has reported yet) and selects the first
    // shown pad; then the control's own step.
    HRESULT ProcessRootWindowAquired() override;
    HRESULT ReleaseInternalReferences() override;

    // --- IKit ----------------------------------------------------------------------------------
    using IKit::GetCompressor;
    using IKit::GetDelay;
    using IKit::GetKitInstrument;
    using IKit::GetKitMidiSettings;
    using IKit::GetReverb;
    NB::RCPtr<IKitMidiSettings> GetKitMidiSettings() override;
    NB::RCPtr<IReverb> GetReverb() override;
    // Index 0 "multiFX1", 1 "multiFX2"; null for others.
    NB::RCPtr<IDelay> GetDelay(uint32_t index) override;
    NB::RCPtr<ICompressor> GetCompressor() override;
    // The pad page while pad is the selected pad; null for the other pads and above 23.
    NB::RCPtr<IKitInstrument> GetKitInstrument(uint32_t pad) override;
    // The kit's own two parameters have no control here: every value is taken, and dropped. 0.
    int32_t SetParamValueLocal(const NB::ParamDescriptor& descriptor, const NB::Variant& value,
                               bool fromDevice) override;
    NB::Variant GetParamValueDefault(int32_t id) const override { return NB::Variant(); }

    // --- Commands of the device view -----------------------------------------------------------
    // Resets the kit to its defaults; names it "UNTITLED" when the engine applied it (the module is
    // connected). 0.
    HRESULT NewKit();
    // Loads the kit file at path (absolute); on success the kit name button shows the file's name
    // (extension kept), cut to kKitNameMaxLength characters. The engine's result; E_FAIL without
    // an engine.
    HRESULT OpenKitFile(const NB::String& path);
    // OpenKitFile as the user asks for it, from the kit browser or File > Open: a file the engine
    // cannot load (damaged, or refused while the module is absent) is reported in a message box
    // naming it. The engine's result.
    HRESULT OpenKitFileForUser(const NB::String& path);
    // Shows or hides the kit browser; the effects button is hidden while the browser shows.
    void SetKitBrowserVisibility(bool visible);
    // Opens the kit file of the kit browser's row; a folder row or a row naming a folder does
    // nothing. A file the engine cannot load is reported in a message box and changes nothing.
    // The engine's result; 1 when nothing was opened.
    HRESULT OpenKitItem(int32_t row);

    // --- Browser rows ----------------------------------------------------------------------------
    // The instrument row's path as the engine loads it into a layer: ":" and the path relative to
    // the user instruments folder, or the path relative to the preset folder. Empty for a root row
    // or a row outside the browser.
    NB::String GetInstrumentRowPath(int32_t row) const;
    // The kit row's absolute path: its root's folder and the path below it. Empty as above.
    NB::String GetKitRowPath(int32_t row) const;

    // --- Reading the view ----------------------------------------------------------------------
    const NB::RCPtr<NB::LKitEditorTabControl>& GetTabControl() const { return mTabControl; }
    const NB::RCPtr<LFileSystemTreeView>& GetKitBrowser() const { return mKitBrowser; }
    const NB::RCPtr<LFileSystemTreeView>& GetInstrumentBrowser() const { return mInstrumentBrowser; }
    // The kit name as shown.
    NB::String GetKitName() const;
    // The selected pad's index; -1 when none.
    int GetSelectedPad() const;

    // --- Notification handlers (all answer 1) --------------------------------------------------
    // A pad was chosen: its name in "panelDivider", and the effects page closed.
    HRESULT OnTabSelected(const NB::RCPtr<NB::LNotificationDistributor>& source,
                          const NB::ConstRCPtr<NB::LNotification>& notification);
    // "EDIT FX": shows the effects page while the button is down.
    HRESULT OnGlobalFXButtonValueChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                        const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnShowKitBrowserClick(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                  const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnCloseKitBrowserClick(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                   const NB::ConstRCPtr<NB::LNotification>& notification);
    // A double click on a kit row or the open button: opens the selected row and closes the browser.
    HRESULT OnKitItemOpen(const NB::RCPtr<NB::LNotificationDistributor>& source,
                          const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnKitFilterTextChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                  const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnInstrumentFilterTextChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                         const NB::ConstRCPtr<NB::LNotification>& notification);
    // A right click in a browser: the export menu for the selected row's file, when it exists.
    HRESULT OnKitItemRightClick(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnInstrumentItemRightClick(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                       const NB::ConstRCPtr<NB::LNotification>& notification);
    // The export menu's command: the selected row's file to the device view's export.
    HRESULT OnExportFileRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                const NB::ConstRCPtr<NB::LNotification>& notification);
    // A left drag starting on an instrument file row: a "fileDropper" carrying the row's path.
    HRESULT OnInstrumentItemDragConditionChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                                const NB::ConstRCPtr<NB::LNotification>& notification);
    // A folder monitor reported: the newest snapshot kept, the browser rebuilt once both its folders
    // have reported.
    HRESULT OnDiskMonitorStateChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                     const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnKitSizeDropDownOpening(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                     const NB::ConstRCPtr<NB::LNotification>& notification);

protected:
    // The file name shown for path: the part after its last "\" in the button's LABEL_WITH_VALUE
    // pattern, cut to kKitNameMaxLength characters.
    NB::String FormatKitName(const NB::String& path) const;

private:
    // The direct child of that name as T; the runtime error naming it when missing or of another
    // class.
    template <class T>
    NB::RCPtr<T> RequireChild(const NB::LControl& parent, const wchar_t* name) const;
    // The effects page's child of that name as T; null when missing.
    template <class T>
    NB::RCPtr<T> FindEffect(const wchar_t* name) const;
    // Finds the browsers, their filters, the open button and the kit size drop-down and binds them.
    void BindBrowsers();
    void SetKitName(const NB::String& name);
    // The row's path below its root ("Snares\x.kin") and the root's display name; empty for a root
    // row or a row outside the browser.
    static NB::String GetRelativeRowPath(const LFileSystemTreeView& browser, int32_t row,
                                         NB::String& rootName);
    // Rebuilds the browser whole under the wait cursor with the view's status text of that key.
    void RefreshBrowser(LFileSystemTreeView& browser, const LBrowserRoots& roots, const wchar_t* statusKey);
    // Opens the export menu for the browser's selected row: one item sending notification.
    void ShowExportMenu(LFileSystemTreeView& browser, const wchar_t* textKey, const wchar_t* notification);

    NB::RCPtr<NB::LKitEditorTabControl> mTabControl;
    NB::RCPtr<NB::LButton> mGlobalFXButton;
    NB::RCPtr<NB::LButton> mShowKitBrowserButton;
    NB::RCPtr<NB::LButton> mCloseButton;
    NB::RCPtr<NB::LButton> mOpenButton;
    NB::RCPtr<LFileSystemTreeView> mInstrumentBrowser;
    NB::RCPtr<LFileSystemTreeView> mKitBrowser;
    // The user and preset folders of each browser, with their newest snapshots.
    LBrowserRoots mInstrumentRoots;
    LBrowserRoots mKitRoots;
};
