#pragma once
// NB::LKitEditorTabControl: the kit page's pad selector (skin type "Tessery.KitEditor.TabControl").
// Its 24 tab buttons are the kit's pads (the button's index among the holder's children is the pad
// index, see LKitEditorView's pad table) and its page holder has one page only: the kit-instrument
// panel, page 0. Choosing a pad does not switch pages: it re-targets that panel to the pad's block
// of ids (ParamLayout's pad block below the kit's first id) and asks the engine for the values of the block, so
// the panel shows the pad. The page answers only for the pad it mirrors; for every other pad the
// tab control has no page, so the engine's values of other pads find no mirror.
//
// It is also the drop target of an instrument dragged from the instrument browser (a
// NB::LFileDropper carrying the browser's instrument path): released over a pad button, the
// instrument is loaded into that pad's layer A. Dropping does not select the pad.
//
// Threads: UI thread only. The values asked for at a pad change arrive through the application
// centre after the pad change has returned, when the UI thread drains it.

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamLayout.h"
#include "NBFramework/Controls/TabControl.h"

#include <cstdint>

class LKitInstrumentPanel;

namespace NB
{

class LKitEditorTabControl : public LTabControl
{
public:
    // Ids of one pad's block, and the ids the engine is asked for at a pad change: the kit's whole
    // block from the pad's first id. Ids past the pad find no mirror and are dropped.
    static constexpr int32_t kPadsOffset = ParamLayout::kFirstPadID;
    static constexpr int32_t kPadSpan = ParamLayout::kPadStride;
    static constexpr int32_t kRequestedParamCount = ParamLayout::kKitParamCount;
    // Looks a pad button shows while an instrument is dragged over the pads.
    static constexpr int kLookDropHere = 1;        // under the pointer, not the current pad
    static constexpr int kLookDropHereCurrent = 8; // under the pointer, the current pad
    static constexpr int kLookCurrent = 7;         // the current pad elsewhere
    static constexpr int kLookPlain = 0;

    LKitEditorTabControl(LControl* parent, const String& name) : LTabControl(parent, name) {}

    // The tab control's own; then Space on a focused pad button presses it, as Enter does.
    HRESULT Initialize() override;

    // The first id of pad's block below a kit whose first id is kitFirstID.
    static constexpr int32_t PadFirstParamID(int32_t kitFirstID, int pad)
    {
        return kitFirstID + kPadsOffset + kPadSpan * pad;
    }

    // --- Pages: the one panel, for the pad it mirrors only ---------------------------------------
    // Page 0 as the kit-instrument panel; null when there is none.
    RCPtr<LKitInstrumentPanel> GetKitInstrumentPanel() const;
    // The panel while the selected pad is the one it mirrors, else null.
    RCPtr<LControl> GetSelectedPage() const override;
    // The selected page for the selected pad's index; null for any other index.
    RCPtr<LControl> GetPage(int index) const override;
    // GetPage of the pad button of that name; null for a name no button has.
    RCPtr<LControl> GetPageByName(const String& name) const override;

    // --- Dropping an instrument on a pad ---------------------------------------------------------
    // The pad button that is the control under the pointer (not one of its children), or null.
    RCPtr<LControl> GetTabButtonUnderMouse() const;
    // A file dropper over a pad button: true, and the buttons show where it would land. False for
    // any other dragged control, or when no pad button is under the pointer.
    bool CanAcceptDrop(LControl* dragged) override;
    // Loads the dropper's instrument into layer A of the pad under the pointer (the engine's result
    // is not looked at: it reports its own failures). E_FAIL for a control that is no file dropper;
    // else 0, also when no pad was under the pointer.
    HRESULT AcceptDrop(LControl* dragged) override;

protected:
    // A pad change once the kit page is created: re-targets the panel, asks the engine for the
    // pad's values and previews layer A. Before that the panel keeps its pad.
    void OnTabSelected(int index) override;

private:
    // A key that a focused pad button passed up: Space pressed without modifiers clicks that pad.
    HRESULT OnPadKey(const RCPtr<LNotificationDistributor>& source,
                     const ConstRCPtr<LNotification>& notification);
    // Previews the first sample of layer A of the panel's pad, or stops a preview that plays.
    void PreviewLayerA(LKitInstrumentPanel& panel);
    // Lays one look alone on every pad button for the button under the pointer (null: none).
    void ShowDropLooks(const LControl* underMouse);
    // The pad under the pointer with dropper taken out of the hit test.
    RCPtr<LControl> GetTabButtonUnderMouse(LControl& dropper) const;
};

} // namespace NB
