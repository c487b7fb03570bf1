/*
 * Shows how much sample memory the kit's instruments take, per layer and in total. UpdateSizes
 * goes through the pads and layers, reads each stored path with GetLayerInstrumentPath, turns it
 * into a file path with ResolveInstrumentPath and asks a CountedInstruments object for the size
 * text. That object lives for one call and adds a file's size to the total once, so the total is
 * complete only after the loop. The row labels sit below this view, while the total and available
 * labels belong to its parent.
 */
#include "Panel/UI/KitPage/KitSizeScrollView.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamLayout.h"
#include "NBFramework/Controls/Label.h"
#include "NBFramework/Controls/Scrollbar.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/KitPage/LayerInstrumentPaths.h"

#include <string>
#include <vector>

using namespace NB;

namespace
{
constexpr wchar_t kRowNameLabel[] = L"kitInstrumentNameLabel";
constexpr wchar_t kRowNameKey[] = L"LABEL";
// Indexed by layer in UpdateSizes, so it needs an entry for each of the kLayersPerPad layers.
constexpr const wchar_t* kLayerSizeLabels[] = {L"layerASizeLabel", L"layerBSizeLabel"};
constexpr wchar_t kTotalLabel[] = L"totalSizeAmountLabel";
constexpr wchar_t kAvailableLabel[] = L"availableSizeAmountLabel";
constexpr wchar_t kUnknownSize[] = L"UNKNOWN";
constexpr uint32_t kLayersPerPad = ParamLayout::kPadLayerCount;
constexpr int64_t kBytesPerMegabyte = 1000000;

// Gives null when the child is absent or is not a label; callers test for that and skip the text.
RCPtr<LLabel> LabelOf(const LControl& parent, const wchar_t* name)
{
    return RCPtr<LLabel>(dynamic_cast<LLabel*>(parent.GetSubControl(name).Get()));
}

// An empty folder is refused because it would be a prefix of every path, and a path equal to the
// folder names no file inside it.
bool StartsLongerThan(const String& path, const String& folder)
{
    return !folder.IsEmpty() && path.GetLength() > folder.GetLength() &&
           path.Left(folder.GetLength()) == folder;
}

// The instruments counted so far in one refresh: each file once, whatever the number of layers.
class CountedInstruments
{
public:
    explicit CountedInstruments(const RCPtr<LRootModuleEngine>& engine) : mEngine(engine) {}

    // The size text of the instrument file; a file not counted yet is added to the total.
    String SizeText(const String& file)
    {
        for (size_t i = 0; i < mFiles.size(); ++i)
        {
            // Two layers that share a file of 3,000,000 bytes both show "3 MB", but the total
            // grows by 3,000,000 only once.
            if (mFiles[i] == file)
                return LKitSizeScrollView::FormatSize(mSizes[i]);
        }
        uint64_t size = 0;
        if (!mEngine || FAILED(mEngine->GetInstrumentSamplesSize(file, size)))
        {
            // The file is not recorded, so a later layer using it asks the engine again and also
            // shows the unknown text, not a size of 0.
            mMissingSamples = true;
            return String(kUnknownSize);
        }
        mFiles.push_back(file);
        mSizes.push_back(static_cast<int64_t>(size));
        mTotal += static_cast<int64_t>(size);
        return LKitSizeScrollView::FormatSize(static_cast<int64_t>(size));
    }

    int64_t GetTotal() const { return mTotal; }
    bool HasMissingSamples() const { return mMissingSamples; }

private:
    RCPtr<LRootModuleEngine> mEngine;
    // Parallel to mSizes: index i in both belongs to the same file, so the two must grow together.
    std::vector<String> mFiles;
    std::vector<int64_t> mSizes;
    int64_t mTotal = 0;
    bool mMissingSamples = false;
};
} // namespace

LKitSizeScrollView::LKitSizeScrollView(LControl* parent, const String& name) : LOwnHandlerMap(parent, name) {}

HRESULT LKitSizeScrollView::Initialize()
{
    const HRESULT result = LScrollView::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    SetAutoClientExtent(kAutoExtentHeight, 0, 0);
    const ChildControlList& children = GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        LControl* row = children.GetAt(i, ChildControlList::kInsertionOrder);
        // Children without this label, such as a scroll bar, are passed over; the text comes from
        // the row's own string table.
        if (const RCPtr<LLabel> name = LabelOf(*row, kRowNameLabel))
            name->SetText(row->GetLocalizedString(kRowNameKey));
    }
    return 0;
}

String LKitSizeScrollView::FormatSize(int64_t bytes)
{
    // Adding half a megabyte rounds to the nearest: 1,499,999 gives 1 and 1,500,000 gives 2. From
    // 1 to 499,999 bytes the result is 0 and the text becomes "< 1MB", while exactly 0 bytes reads
    // "0 MB".
    const int64_t megabytes = (bytes + kBytesPerMegabyte / 2) / kBytesPerMegabyte;
    if (megabytes >= 1 || bytes == 0)
        return String((std::to_wstring(megabytes) + L" MB").c_str());
    return String(L"< 1MB");
}

String LKitSizeScrollView::ResolveInstrumentPath(const String& path)
{
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    if (!engine)
        return path;
    // A path already inside one of the two instrument folders is returned unchanged; other paths
    // go through LayerInstrumentPaths.
    if (StartsLongerThan(path, engine->GetFolderPath(KestroFolderPath::RootBInstruments)) ||
        StartsLongerThan(path, engine->GetFolderPath(KestroFolderPath::RootAInstruments)))
        return path;
    return LayerInstrumentPaths::Resolve(*engine, path);
}

String LKitSizeScrollView::GetLayerInstrumentPath(uint32_t pad, uint32_t layer)
{
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    int32_t padFirstID = 0;
    // An empty string stands for every failure, so the caller treats such a layer like one without
    // an instrument.
    if (!engine || layer >= kLayersPerPad ||
        FAILED(LRootModuleEngine::GetKitInstrumentFirstParamID(pad, padFirstID)))
        return String();
    // A layer's own parameter, its instrument path, is the layer's first.
    const int32_t layerOffset =
        static_cast<int32_t>(ParamLayout::GetPadLayerFirstID(pad, layer) - ParamLayout::GetPadFirstID(pad));
    // The layout supplies only the layer's distance from the start of its pad, which is then added
    // to the pad's first id from the engine.
    return LayerInstrumentPaths::ReadStoredPath(*engine, padFirstID + layerOffset);
}

void LKitSizeScrollView::UpdateSizes()
{
    LControl* parent = GetParent();
    const RCPtr<LLabel> totalLabel = parent != nullptr ? LabelOf(*parent, kTotalLabel) : nullptr;
    const RCPtr<LLabel> availableLabel = parent != nullptr ? LabelOf(*parent, kAvailableLabel) : nullptr;
    // The rows in Z-order, one per pad from the first; the scroll bar is no row.
    std::vector<LControl*> rows;
    const ChildControlList& children = GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        // Draw order matters here because a row's position in the vector is taken as its pad
        // number.
        LControl* child = children.GetAt(i, ChildControlList::kDrawOrder);
        if (dynamic_cast<LScrollbar*>(child) == nullptr)
            rows.push_back(child);
    }

    // Every pad counts, those without a row too: the module holds their samples all the same.
    CountedInstruments counted(LRootModuleEngine::GetInstance());
    for (uint32_t pad = 0; pad < LRootModuleEngine::kPadCount; ++pad)
    {
        LControl* row = pad < rows.size() ? rows[pad] : nullptr;
        for (uint32_t layer = 0; layer < kLayersPerPad; ++layer)
        {
            const String stored = GetLayerInstrumentPath(pad, layer);
            String name;
            String size;
            if (!stored.IsEmpty())
            {
                // Resolved before counting, so different stored forms that resolve to the same
                // path count as one file.
                const String file = ResolveInstrumentPath(stored);
                name = LayerInstrumentPaths::DisplayName(file);
                size = counted.SizeText(file);
            }
            // Skipped only after SizeText has run, which keeps the samples of a pad without a row
            // in the total.
            if (row == nullptr)
                continue;
            // For an empty layer only the two separating spaces are written, which clears the text
            // of an earlier instrument.
            if (const RCPtr<LLabel> label = LabelOf(*row, kLayerSizeLabels[layer]))
                label->SetText(name + String(L"  ") + size);
        }
    }

    // One unreadable size makes both amounts unknown, since a partial sum would show too little
    // used and too much available.
    const bool unknown = counted.HasMissingSamples();
    if (totalLabel)
        totalLabel->SetText(unknown ? String(kUnknownSize) : FormatSize(counted.GetTotal()));
    if (availableLabel)
        availableLabel->SetText(unknown ? String(kUnknownSize)
                                        : FormatSize(kMemoryCapacity - counted.GetTotal()));
}
