/*
 * Turns a layer's parameter value into a wide-string path, which callers then resolve to an
 * absolute file or shorten to a display name; an empty path stands for no instrument.
 */
#include "Panel/UI/KitPage/LayerInstrumentPaths.h"

#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/Engine/RootModuleEngine.h"

namespace LayerInstrumentPaths
{

namespace
{
// Marks a path on the user drive.
constexpr wchar_t kUserDrivePrefix = L':';
} // namespace

NB::String FromParamValue(const NB::Variant& value)
{
    NB::String path;
    if (value.GetTypeCode() != NB::VariantTypeString || value.GetString() == nullptr)
        return path;
    path.AssignUtf8(value.GetString());
    return path;
}

NB::String ReadStoredPath(LRootModuleEngine& engine, int32_t layerFirstID)
{
    NB::Variant value;
    if (engine.GetParamValue(NB::ParamDescriptor(layerFirstID), value) < 0)
        return NB::String();
    return FromParamValue(value);
}

NB::String Resolve(const LRootModuleEngine& engine, const NB::String& storedPath)
{
    // Must come first: the next test reads character 0, and a bare folder path would otherwise
    // pass for an instrument.
    if (storedPath.GetLength() == 0)
        return storedPath;
    // ":Snares/Rim.x" becomes the user drive's folder followed by "Snares/Rim.x"; no separator is
    // inserted between the two.
    if (storedPath[0] == kUserDrivePrefix)
        return engine.GetFolderPath(KestroFolderPath::RootBInstruments) + storedPath.MidToEnd(1);
    return engine.GetFolderPath(KestroFolderPath::RootAInstruments) + storedPath;
}

NB::String DisplayName(const NB::String& path) { return NB::RemoveFileExtension(NB::GetFileName(path)); }

} // namespace LayerInstrumentPaths
