#pragma once
// The instrument file of a layer as the layer panel and the kit size view read it: the layer's own
// parameter holds the file's path relative to an instruments folder, as UTF-8 text; a leading ":"
// selects the user drive (root B), no prefix the internal drive (root A).
//
// Threads: UI thread (the engine's reads and folder look-ups).

#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Storage/Variant.h"

#include <cstdint>

class LRootModuleEngine;

namespace LayerInstrumentPaths
{
// The stored path of a value: its UTF-8 text as a wide string; empty for any other value.
NB::String FromParamValue(const NB::Variant& value);
// The stored path of the layer whose first id is layerFirstID, read from the engine; empty when
// there is none or the read fails.
NB::String ReadStoredPath(LRootModuleEngine& engine, int32_t layerFirstID);
// The absolute file of a stored path: ":" + rest under the user drive's instruments folder,
// anything else under the internal drive's. Empty stays empty.
NB::String Resolve(const LRootModuleEngine& engine, const NB::String& storedPath);
// The instrument's name as the user sees it: the file name without its extension.
NB::String DisplayName(const NB::String& path);
} // namespace LayerInstrumentPaths
