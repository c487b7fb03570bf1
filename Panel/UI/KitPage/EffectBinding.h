#pragma once
// The binding rows of the kit's global-effect panels (reverb, multi-effect, compressor/EQ). A row is
// the MirrorBinding of MirrorBinding.h with a width each way: a parameter may be written in one
// width and read back in another (the multi-effect's level goes out signed and comes back
// unsigned; a gain goes out as an unsigned byte and comes back signed). The engine gives every
// write its parameter's declared width, so the width written here only decides which low bits go
// out. Each effect's type list (item i is the type value i - 1) is bound by LMirrorPanel.
//
// Threads: UI thread only.

#include "Panel/UI/MirrorBinding.h"

#include <cstdint>

// One bound parameter of an effect panel.
struct EffectBinding
{
    const wchar_t* mControlName;
    int32_t mOffset; // from the panel's FirstParamID
    ParamWidth mWrittenWidth;
    ParamWidth mShownWidth;   // how a value from the engine is read
    const wchar_t* mLabelKey; // in the panel's string table
    double mMinimum;
    double mMaximum;
};

inline ParamWidth WrittenWidthOf(const EffectBinding& row) { return row.mWrittenWidth; }
inline ParamWidth ShownWidthOf(const EffectBinding& row) { return row.mShownWidth; }

namespace EffectBindings
{
using MirrorBindings::FindByName;
using MirrorBindings::FindByOffset;
} // namespace EffectBindings
