/*
 * Builds a process-wide catalogue of font families from the files in a folder and turns an LFont
 * into a numeric file id, and that id back into a file and face index. AddFontFile fills the style
 * slots of each family; GetFileID finds the family, remembers it in the font map and fills an
 * empty style slot from a fallback; GetFaceFile then reads that slot directly. The catalogue must
 * therefore be built before ids are requested, and ids hold until it is cleared.
 */
#include "NBFramework/Renderer/FontRenderer/FontFileInfo.h"

#include "NBFramework/Renderer/Font.h"
#include "NBFramework/Renderer/FontRenderer/FontNameReader.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "NBFramework/Utilities/Storage/RCPtrArray.h"
#include "NBFramework/Utilities/Storage/RCPtrMap.h"

#include <shlobj.h>

namespace NB
{

namespace
{

RCPtrArray<LFontFileInfo>& GetCatalogue()
{
    static RCPtrArray<LFontFileInfo> catalogue;
    return catalogue;
}

RCPtrMap<LFont, LFontFileInfo>& GetFontMap()
{
    static RCPtrMap<LFont, LFontFileInfo> map;
    return map;
}

LFontFileInfo::SystemFaceSource sSystemFaceSource = nullptr;

// The style slots tried for each style, its own first.
constexpr int kFallbackOrder[LFontFileInfo::kStyleCount][LFontFileInfo::kStyleCount] = {
    {LFontFileInfo::kRegular, LFontFileInfo::kBold, LFontFileInfo::kItalic, LFontFileInfo::kBoldItalic},
    {LFontFileInfo::kBold, LFontFileInfo::kBoldItalic, LFontFileInfo::kRegular, LFontFileInfo::kItalic},
    {LFontFileInfo::kItalic, LFontFileInfo::kBoldItalic, LFontFileInfo::kRegular, LFontFileInfo::kBold},
    {LFontFileInfo::kBoldItalic, LFontFileInfo::kBold, LFontFileInfo::kItalic, LFontFileInfo::kRegular},
};

// Subfamily names with a slot of their own; every other name fills the regular slot.
struct SubfamilySlot
{
    const wchar_t* mName;
    int mSlot;
};
constexpr SubfamilySlot kSubfamilySlots[] = {
    {L"bold", LFontFileInfo::kBold},
    {L"italic", LFontFileInfo::kItalic},
    {L"bold italic", LFontFileInfo::kBoldItalic},
};

constexpr wchar_t kFontFilePatterns[][6] = {L"*.ttf", L"*.ttc"};

} // namespace

LFontFileInfo::LFontFileInfo(const String& name, int32_t index) : mName(name), mIndex(index) {}

HRESULT LFontFileInfo::BuildCatalogue()
{
    // Cleared here as well as in BuildCatalogueFromFolder, because a failed folder lookup returns
    // before reaching that call and would leave the old entries in place.
    ClearCatalogue();
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_FONTS, nullptr, SHGFP_TYPE_DEFAULT, folder)))
        return E_FAIL;
    return BuildCatalogueFromFolder(String(folder));
}

HRESULT LFontFileInfo::BuildCatalogueFromFolder(const String& folder)
{
    ClearCatalogue();
    // Collections come after plain files, so a collection's face replaces a plain file's face of
    // the same family and style.
    for (const wchar_t* pattern : kFontFilePatterns)
    {
        Array<String> files;
        ListFiles(folder, String(pattern), files);
        for (int i = 0; i < files.GetCount(); ++i)
            AddFontFile(files.ElementAt(i));
    }
    return S_OK;
}

// The result counts name pairs, not distinct faces: a face named identically on both platforms
// counts twice but fills one slot.
int LFontFileInfo::AddFontFile(const String& path)
{
    std::vector<FontNameReader::FaceName> names;
    FontNameReader::ReadFile(path, names);
    RCPtrArray<LFontFileInfo>& catalogue = GetCatalogue();
    for (const FontNameReader::FaceName& name : names)
    {
        RCPtr<LFontFileInfo> entry = Find(name.mFamily);
        if (!entry)
        {
            // The count before appending is the new entry's position. GetFaceFile relies on mIndex
            // matching that position, so entries must not be reordered or removed singly.
            entry = RCPtr<LFontFileInfo>(new LFontFileInfo(name.mFamily, catalogue.GetCount()));
            catalogue.Append(entry);
        }
        // A later file of the same family and style replaces an earlier one.
        entry->mFaces[GetSlotOfSubfamily(name.mStyle)] = FaceFile{path, name.mFaceIndex};
    }
    return static_cast<int>(names.size());
}

// Both go together: a map entry that outlived the catalogue would yield ids built from an old
// index, which may belong to another family after a rebuild.
void LFontFileInfo::ClearCatalogue()
{
    GetFontMap().Clear();
    GetCatalogue().SetCount(0);
}

int LFontFileInfo::GetCount() { return GetCatalogue().GetCount(); }

RCPtr<LFontFileInfo> LFontFileInfo::GetAt(int index) { return GetCatalogue().ElementAt(index); }

// AddFontFile looks here before it adds a family, so names are unique regardless of case and the
// search direction doesn't affect the result.
RCPtr<LFontFileInfo> LFontFileInfo::Find(const String& family)
{
    const RCPtrArray<LFontFileInfo>& catalogue = GetCatalogue();
    for (int index = catalogue.GetCount() - 1; index >= 0; --index)
    {
        const RCPtr<LFontFileInfo>& entry = catalogue.ElementAt(index);
        if (entry->mName.Compare(family, false) == 0)
            return entry;
    }
    return nullptr;
}

// The result indexes mFaces and kFallbackOrder, so an out-of-range style must be caught here.
int LFontFileInfo::GetStyleSlot(int32_t style)
{
    return style >= 0 && style < kStyleCount ? style : kRegular;
}

// The match is exact: a "light" file lands in the regular slot and replaces a regular face
// recorded earlier for that family.
int LFontFileInfo::GetSlotOfSubfamily(const String& subfamily)
{
    for (const SubfamilySlot& entry : kSubfamilySlots)
    {
        if (subfamily == entry.mName)
            return entry.mSlot;
    }
    return kRegular;
}

LFontFileInfo::SystemFaceSource LFontFileInfo::SetSystemFaceSource(SystemFaceSource source)
{
    const SystemFaceSource previous = sSystemFaceSource;
    sSystemFaceSource = source;
    return previous;
}

int32_t LFontFileInfo::GetFileID(const ConstRCPtr<LFont>& font)
{
    RCPtrMap<LFont, LFontFileInfo>& map = GetFontMap();
    RCPtr<LFontFileInfo> entry = map.Find(font);
    if (!entry)
    {
        entry = Find(font->GetFace());
        if (!entry && sSystemFaceSource != nullptr)
            entry = Find(sSystemFaceSource());
        if (!entry)
            NB_THROW_RUNTIME((String(L"No installed font family for ") + font->GetFace()).GetData());
        // A system-font fallback is remembered too, so this font keeps it until ClearCatalogue,
        // even if its own family is added or the source changes later.
        map.Set(font, entry);
    }
    const int style = GetStyleSlot(font->GetStyle());
    // Must run before the id is handed out, since GetFaceFile applies no fallback. For example,
    // index 5 with bold italic (3) gives 5 * 4 + 3 = 23, which decodes as 23 / 4 = 5 and 23 % 4 =
    // 3.
    entry->ChooseFace(style);
    return entry->mIndex * kStyleCount + style;
}

// For bold italic in a family with just regular and bold files, slot 3 is empty, so slot 1 is
// tried next and copied into slot 3. If no slot has a path, the style's empty face is returned.
const LFontFileInfo::FaceFile& LFontFileInfo::ChooseFace(int style)
{
    for (int slot : kFallbackOrder[style])
    {
        if (mFaces[slot].mPath.IsEmpty())
            continue;
        if (slot != style)
            mFaces[style] = mFaces[slot];
        return mFaces[style];
    }
    return mFaces[style];
}

LFontFileInfo::FaceFile LFontFileInfo::GetFaceFile(int32_t fileID)
{
    // The sign needs its own test: -1 / 4 is 0 and would pass the range check, while -1 % 4 is -1
    // and would index before the array.
    if (fileID < 0 || fileID / kStyleCount >= GetCount())
        return FaceFile{};
    return GetAt(fileID / kStyleCount)->mFaces[fileID % kStyleCount];
}

} // namespace NB
