#pragma once
// LKitSizeScrollView: how much of the module's sample memory the kit uses (skin type
// "Tessery.KitEditor.KitSizeView.InstrumentScrollView", skin name "kitSizeView", inside the kit
// editor's kit-size drop-down "view"). One row per pad in Z-order shows the instrument of each of
// the pad's two layers with the size of its samples; the parent's "totalSizeAmountLabel" and
// "availableSizeAmountLabel" show the kit's total and what is left of kMemoryCapacity.
//
// An instrument file counts once however many layers use it. The kit has more pads than the skin
// has rows (the second kick has none): the pads without a row are still counted in the totals,
// since the module holds their samples too. Sizes are decimal megabytes of 64-bit byte counts.
//
// Threads: UI thread only. The engine reads the sample files' sizes synchronously; the kit editor
// shows a status text while UpdateSizes runs.

#include "NBFramework/Controls/ScrollView.h"
#include "Panel/UI/OwnHandlerMap.h"

#include <cstdint>

class LKitSizeScrollView : public LOwnHandlerMap<NB::LScrollView, LKitSizeScrollView>
{
public:
    // The module's sample memory, in bytes.
    static constexpr int64_t kMemoryCapacity = 200000000;

    LKitSizeScrollView(NB::LControl* parent, const NB::String& name);

    // Recomputes every row and both totals from the engine's current kit.
    virtual void UpdateSizes();

    // --- LControl ------------------------------------------------------------------------------
    // The scroll view's result; the list's height follows its rows, and each row's name label
    // shows the row's own "LABEL" text. 0.
    HRESULT Initialize() override;

    // "N MB" in decimal megabytes rounded half up; "< 1MB" below half a megabyte (and for a
    // negative count); 0 reads "0 MB".
    static NB::String FormatSize(int64_t bytes);
    // A stored instrument path made absolute: ":" selects the user drive's instruments folder, no
    // prefix the internal drive's; a path already under either folder is kept. Empty stays empty.
    static NB::String ResolveInstrumentPath(const NB::String& path);
    // The stored instrument path of the pad's layer (0 or 1); empty when there is none.
    static NB::String GetLayerInstrumentPath(uint32_t pad, uint32_t layer);
};
