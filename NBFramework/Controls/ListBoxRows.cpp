// The list box's rows: the pool cloned from the template, binding entries to rows, measuring,
// layout, scrolling in whole rows and the drop-down behaviour of the rows.
//
// Row r shows the r-th shown entry from the top index (entries past the count count as shown, so
// rows below the last entry stay bound, empty and disabled). Every walk here starts at the top index
// and goes over the rows, never over the whole list: a list of thousands of entries costs per scroll
// step what a list of a screenful does.
#include "NBFramework/Controls/ListBox.h"

#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/FontText.h"
#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/ComboMenu.h"
#include "NBFramework/Controls/ListBoxItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cstdlib>

namespace NB
{
namespace
{

constexpr wchar_t kTemplateName[] = L"templateItem";
// Fixed rows of a list without a template: "item1", "item2", ...
constexpr wchar_t kFixedRowPrefix[] = L"item";
constexpr size_t kFixedRowPrefixLength = 4;
// Tall letters and descenders: one line of any text fits a row this high.
constexpr wchar_t kHeightProbeText[] = L"{WXyg|}";

using PositionSpec = LLayoutDescriptor::PositionSpec;
using SizeSpec = LLayoutDescriptor::SizeSpec;
using SizeLimitSpec = LLayoutDescriptor::SizeLimitSpec;

bool IsShown(const LListBox& list, int32_t index)
{
    return index < 0 || static_cast<uint32_t>(index) >= list.GetItemCount() ||
           !list.GetEntry(static_cast<uint32_t>(index)).mHidden;
}

bool IsEntry(const LListBox& list, int32_t index)
{
    return index >= 0 && static_cast<uint32_t>(index) < list.GetItemCount();
}

// The first shown entry at or after from (past the count counts as shown).
int32_t FirstShownFrom(const LListBox& list, int32_t from)
{
    while (!IsShown(list, from))
        ++from;
    return from;
}

// The entry steps shown entries after the first shown one at or after from.
int32_t StepOverShown(const LListBox& list, int32_t from, int32_t steps)
{
    int32_t index = FirstShownFrom(list, from);
    for (int32_t taken = 0; taken < steps; ++taken)
        index = FirstShownFrom(list, index + 1);
    return index;
}

// The shown entry steps shown entries before index (or the first shown entry when fewer exist);
// -1 when no entry before index is shown and index itself is hidden.
int32_t StepBackOverShown(const LListBox& list, int32_t index, int32_t steps)
{
    int32_t reached = IsShown(list, index) ? index : -1;
    for (int32_t i = index - 1; i >= 0 && steps > 0; --i)
    {
        if (!IsShown(list, i))
            continue;
        reached = i;
        --steps;
    }
    return reached;
}

// The entry at the shown position ordinal, counted from the entry at known position knownOrdinal
// (a shown entry). Past the last shown entry: the last one; -1 when none is shown.
int32_t EntryAtOrdinal(const LListBox& list, int32_t known, int32_t knownOrdinal, int32_t ordinal)
{
    const int32_t count = static_cast<int32_t>(list.GetItemCount());
    int32_t index = known;
    int32_t position = knownOrdinal;
    int32_t lastShown = IsEntry(list, known) && IsShown(list, known) ? known : -1;
    while (position < ordinal && index + 1 < count)
    {
        ++index;
        if (list.GetEntry(static_cast<uint32_t>(index)).mHidden)
            continue;
        ++position;
        lastShown = index;
    }
    while (position > ordinal && index > 0)
    {
        --index;
        if (list.GetEntry(static_cast<uint32_t>(index)).mHidden)
            continue;
        --position;
        lastShown = index;
    }
    return lastShown;
}

// The number of shown entries before index, counted from a known one.
int32_t OrdinalOf(const LListBox& list, int32_t index, int32_t known, int32_t knownOrdinal)
{
    int32_t ordinal = knownOrdinal;
    for (int32_t i = known; i < index; ++i)
        ordinal += IsShown(list, i) ? 1 : 0;
    for (int32_t i = known - 1; i >= index; --i)
        ordinal -= IsShown(list, i) ? 1 : 0;
    return ordinal;
}

// The owners whose drop-down list closes on a release outside them (a checked combo box is a combo
// box).
bool IsDropDownOwner(const LControl* parent)
{
    return dynamic_cast<const LComboBox*>(parent) != nullptr ||
           dynamic_cast<const LComboMenu*>(parent) != nullptr;
}

bool TemplateExpandsWithText(const RCPtr<LControlDescriptor>& rowTemplate)
{
    return rowTemplate && rowTemplate->GetLayout() &&
           rowTemplate->GetLayout()->GetTextOverflowX() == LLayoutDescriptor::kOverflowExpand;
}

// A limit of a whole number of rows below the frame, at least one row.
double SnapToRows(double size, double frame, double rowHeight)
{
    return std::max(frame + rowHeight, std::trunc((size - frame) / rowHeight) * rowHeight + frame);
}

} // namespace

// --- Rows and entries ------------------------------------------------------------------------

RCPtr<LListBoxItem> LListBox::GetItemControl(int32_t row) const
{
    if (row < 0 || static_cast<size_t>(row) >= mRows.size())
        return nullptr;
    const uint32_t child = mRows[static_cast<size_t>(row)];
    if (child >= static_cast<uint32_t>(GetChildren().GetCount()))
        return nullptr;
    return RCPtr<LListBoxItem>(dynamic_cast<LListBoxItem*>(
        GetChildren().GetAt(static_cast<int>(child), ChildControlList::kInsertionOrder)));
}

int32_t LListBox::GetItemIndexOfControl(const LControl* control) const
{
    for (int32_t row = GetRowCount() - 1; row >= 0; --row)
        if (GetItemControl(row).Get() == control)
            return StepOverShown(*this, mTopIndex, row);
    return -1;
}

int32_t LListBox::GetRowOfItem(int32_t index) const
{
    if (index < mTopIndex || !IsShown(*this, index))
        return -1;
    const int32_t rows = GetRowCount();
    int32_t row = 0;
    for (int32_t i = mTopIndex; i < index && row < rows; ++i)
        row += IsShown(*this, i) ? 1 : 0;
    return row < rows ? row : -1;
}

HRESULT LListBox::UpdateItemControl(int32_t index, int32_t& row)
{
    row = -1;
    const int32_t found = GetRowOfItem(index);
    const RCPtr<LListBoxItem> control = GetItemControl(found);
    if (!control)
        return 1;
    row = found;
    const bool isEntry = IsEntry(*this, index);
    static const ListItemEntry kNoEntry;
    const ListItemEntry& entry = isEntry ? GetEntry(static_cast<uint32_t>(index)) : kNoEntry;
    // A separator shows no text, whatever its entry holds.
    control->SetText(entry.mSeparator ? String() : entry.mTag.ToString());
    control->SetValue(entry.mSelectionValue);
    if (control->IsAlternate() != entry.mAlternate)
    {
        control->SetAlternate(entry.mAlternate);
        control->RefreshLook();
    }
    control->SetEnabled(isEntry);
    control->SetSeparator(entry.mSeparator);
    return 0;
}

HRESULT LListBox::RefreshItemControls(int32_t from)
{
    if (mRows.empty())
        return 1;
    const int32_t last = StepOverShown(*this, mTopIndex, GetRowCount() - 1);
    HRESULT result = 1;
    // Entries above the top have no row.
    for (int32_t index = std::max(from, mTopIndex); index <= last; ++index)
    {
        int32_t row = -1;
        result = UpdateItemControl(index, row);
        if (FAILED(result))
            break;
    }
    return result;
}

HRESULT LListBox::UpdateItemText(int32_t index)
{
    const RCPtr<LListBoxItem> control = GetItemControl(GetRowOfItem(index));
    if (control)
    {
        int32_t row = -1;
        control->SetText(GetItemText(static_cast<uint32_t>(index)));
        UpdateItemControl(index, row);
    }
    if (mSelectOnHover)
    {
        LayoutItemControls();
        SetClientHeight(GetContentHeight());
    }
    return 0;
}

// --- The pool --------------------------------------------------------------------------------

HRESULT LListBox::CreateItemControl()
{
    const RCPtr<LControlFactory> factory = ApplicationControlFactory();
    if (!mTemplateDescriptor || !mTemplateDescriptor->GetLayout() || !factory)
        return E_FAIL;
    const RCPtr<LLayoutDescriptor> layout = mTemplateDescriptor->GetLayout()->Clone();
    PositionSpec y;
    SizeSpec height;
    layout->GetAxisPlacement(1, y, height);
    y.docked = true;
    y.anchor = 0;
    y.absolute = 0;
    const RCPtr<LListBoxItem> previous = GetItemControl(GetRowCount() - 1);
    // Each row sits directly below the one before it; the first at the top of the client area.
    y.kind = previous ? LLayoutDescriptor::kPositionSibling : LLayoutDescriptor::kPositionClient;
    y.name = previous ? previous->GetName() : String();
    y.relative = previous ? 1.0f : 0.0f;
    layout->SetAxisPlacement(1, y, height);
    layout->SetTextOverflowX(LLayoutDescriptor::kOverflowClip);

    wchar_t name[32] = {};
    std::swprintf(name, 32, L"ItemControl%d", GetRowCount() + 1);
    RCPtr<LControl> created;
    factory->CreateControl(created, factory->CloneControlDescriptor(mTemplateDescriptor, layout, name), this);
    auto* row = dynamic_cast<LListBoxItem*>(created.Get());
    if (row == nullptr)
    {
        if (created)
            created->Destroy();
        return E_FAIL;
    }
    SubscribeItemControl(row);
    row->SetSelectOnHover(mSelectOnHover);
    row->SetUseParentToolTip(true);
    row->SetDragThreshold(mItemDragThreshold);
    mRows.push_back(static_cast<uint32_t>(FindChildIndex(row, ChildControlList::kInsertionOrder)));
    int32_t bound = -1;
    UpdateItemControl(StepOverShown(*this, mTopIndex, GetRowCount() - 1), bound);
    return 0;
}

HRESULT LListBox::EnsureEnoughItemControls()
{
    if (mCreatingRows || mBuildingFromSkin)
        return 0;
    if (!mItemHeightMeasured || !mTemplateDescriptor)
        return 1;
    mCreatingRows = true;
    // Docked rows sit in the scrolled content where the viewport shows them.
    const double visibleBottom = GetLookRect(-1).height + GetScrollOffset().y;
    double bottom = 0;
    for (;;)
    {
        const RCPtr<LListBoxItem> last = GetItemControl(GetRowCount() - 1);
        const double lastBottom = last ? last->GetFrame().y + last->GetFrame().height : 0;
        // A row without height would never fill the area.
        if (lastBottom >= visibleBottom || (last && lastBottom <= bottom) || FAILED(CreateItemControl()))
            break;
        bottom = lastBottom;
    }
    mCreatingRows = false;
    return 0;
}

// --- Template and measuring ------------------------------------------------------------------

HRESULT LListBox::InitializeItemControls()
{
    const RCPtr<LControl> rowTemplate = GetSubControl(kTemplateName);
    if (rowTemplate)
    {
        mTemplateDescriptor = rowTemplate->GetDescriptor();
        MeasureItemHeight(rowTemplate.Get());
        rowTemplate->Destroy();
        SetVerticalStepMode(true, mItemHeight);
        UpdateScrollBars();
        return 0;
    }
    wchar_t name[32] = {};
    for (int32_t n = 1;; ++n)
    {
        std::swprintf(name, 32, L"%ls%d", kFixedRowPrefix, n);
        auto* row = dynamic_cast<LListBoxItem*>(GetSubControl(name).Get());
        if (row == nullptr)
            break;
        if (n == 1)
            MeasureItemHeight(row);
        mRows.push_back(static_cast<uint32_t>(FindChildIndex(row, ChildControlList::kInsertionOrder)));
        const uint32_t index = static_cast<uint32_t>(n - 1);
        InsertEntry(index);
        SetItemObject(index, MakeStringTag(row->GetText()));
        SubscribeItemControl(row);
        row->SetSelectOnHover(mSelectOnHover);
        row->SetDragThreshold(mItemDragThreshold);
    }
    if (mRows.empty())
        return 0;
    RefreshItemControls(0);
    if (mSelectOnHover)
        SetClientHeight(GetContentHeight());
    LayoutItemControls();
    if (mAutoSort)
        Sort();
    return 0;
}

HRESULT LListBox::MeasureItemHeight(LControl* templateControl)
{
    if (templateControl == nullptr)
        return E_INVALIDARG;
    const double listWidth = GetFrame().width;
    SizeLimitSpec minimum;
    SizeLimitSpec maximum;
    GetLayout()->GetAxisSizeLimits(0, minimum, maximum);
    // Measured at its narrowest, so that an expanding template shows its own padding.
    SetAxisSizeLimits(0, SizeLimitSpec(), maximum);
    SetClientWidth(listWidth - GetViewportRect().width);

    const String savedText = templateControl->GetText();
    templateControl->SetText(String());
    mTextPadding = static_cast<int32_t>(std::round(templateControl->GetFrame().width));
    templateControl->SetText(kHeightProbeText);
    mItemHeight = static_cast<int32_t>(std::round(templateControl->GetFrame().height));
    if (mItemHeight < 1)
        mItemHeight = kDefaultItemHeight;
    templateControl->SetText(savedText);

    const RCPtr<LLayoutDescriptor>& rowLayout = templateControl->GetLayout();
    if (rowLayout && rowLayout->GetTextOverflowX() == LLayoutDescriptor::kOverflowExpand &&
        minimum.absolute == 0)
        minimum.absolute = std::trunc(listWidth);
    SetAxisSizeLimits(0, minimum, maximum);
    PositionSpec x;
    SizeSpec width;
    GetLayout()->GetAxisPlacement(0, x, width);
    const RCPtr<LControlDescriptor> descriptor = GetDescriptor();
    if (descriptor && descriptor->GetLayout())
        width = descriptor->GetLayout()->GetSize(0);
    SetAxisPlacement(0, x, width);

    if (mSelectOnHover)
        SetClientHeight(static_cast<double>(mItemHeight) * std::max<uint32_t>(GetItemCount(), 1));
    mItemHeightMeasured = true;
    return 0;
}

HRESULT LListBox::AddSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor)
{
    if (child == nullptr)
    {
        const RCPtr<LControlFactory> factory = ApplicationControlFactory();
        if (!descriptor || descriptor->GetName() != kTemplateName || !factory)
            return E_FAIL;
        mTemplateDescriptor = descriptor;
        RCPtr<LControl> rowTemplate;
        factory->CreateControl(rowTemplate, descriptor, this);
        if (rowTemplate)
        {
            MeasureItemHeight(rowTemplate.Get());
            rowTemplate->Destroy();
        }
        SetVerticalStepMode(true, mItemHeight);
        UpdateScrollBars();
        return 0;
    }
    const HRESULT result = LScrollView::AddSubControl(child, descriptor);
    const String& name = child->GetName();
    if (FAILED(result) || dynamic_cast<LListBoxItem*>(child) == nullptr ||
        std::wcsncmp(name.GetData(), kFixedRowPrefix, kFixedRowPrefixLength) != 0 ||
        name.GetLength() <= static_cast<int>(kFixedRowPrefixLength))
        return result;
    const int32_t number = std::wcstol(name.GetData() + kFixedRowPrefixLength, nullptr, 10);
    const uint32_t at = static_cast<uint32_t>(FindChildIndex(child, ChildControlList::kInsertionOrder));
    // A rebuild re-adds the fixed rows in skin order after dropping them all.
    if (number >= 1 && static_cast<size_t>(number - 1) < mRows.size())
        mRows[static_cast<size_t>(number - 1)] = at;
    else if (number >= 1 && static_cast<size_t>(number - 1) == mRows.size())
        mRows.push_back(at);
    return result;
}

HRESULT LListBox::BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor)
{
    const bool rebuild = IsCreated();
    mBuildingFromSkin = true;
    mTemplateDescriptor.Reset();
    const HRESULT result = LScrollView::BuildFromSkin(descriptor);
    // A rebuild re-adds only the children it still has; the template was destroyed once measured.
    if (rebuild && descriptor)
        for (const RCPtr<LControlDescriptor>& sub : descriptor->GetSubControls())
            if (sub->GetName() == kTemplateName)
                AddSubControl(nullptr, sub);
    mBuildingFromSkin = false;
    EnsureEnoughItemControls();
    RefreshItemControls(mTopIndex);
    if (rebuild)
        RecomputeContentWidth();
    return result;
}

HRESULT LListBox::OnChildRemoved(LControl* child, int index)
{
    const auto removed = static_cast<uint32_t>(index);
    mRows.erase(std::remove(mRows.begin(), mRows.end(), removed), mRows.end());
    // Every child after the removed one moves down, rows or not (a tool tip or the template going
    // away shifts the rows too).
    for (uint32_t& row : mRows)
        if (row > removed)
            --row;
    return LScrollView::OnChildRemoved(child, index);
}

// --- Extent, widths and heights --------------------------------------------------------------

int32_t LListBox::GetContentHeight() const
{
    int32_t shown = 0;
    const uint32_t count = GetItemCount();
    for (uint32_t i = 0; i < count; ++i)
        shown += GetEntry(i).mHidden ? 0 : 1;
    return shown * mItemHeight;
}

int32_t LListBox::GetItemWidth(int32_t index) const
{
    const RCPtr<LListBoxItem> first = GetItemControl(0);
    if (!IsEntry(*this, index) || !first)
        return 0;
    // Measured as the row's label measures it, so the widest entry fits its row exactly.
    const RCPtr<LFontText> text =
        LFontText::Create(GetItemText(static_cast<uint32_t>(index)), first->GetFont());
    return mTextPadding + text->GetNaturalWidth();
}

HRESULT LListBox::LayoutItemControls()
{
    if (mUpdatesSuspended)
        return 1;
    const RCPtr<LLayoutDescriptor> rowLayout =
        mTemplateDescriptor ? mTemplateDescriptor->GetLayout() : nullptr;
    const bool contentWide = !rowLayout || rowLayout->GetSize(0).kind == LLayoutDescriptor::kSizeSelf;
    const HRESULT result = SetClientExtent(contentWide ? mContentWidth : 0, GetContentHeight());
    if (!contentWide)
        return result;
    // Rows as wide as the widest entry, centred in the client area.
    PositionSpec x;
    x.anchor = 0.5f;
    x.kind = LLayoutDescriptor::kPositionClient;
    x.relative = 0.5f;
    SizeSpec width;
    width.kind = LLayoutDescriptor::kSizeSelf;
    width.absolute = mContentWidth;
    for (int32_t row = 0; row < GetRowCount(); ++row)
        if (const RCPtr<LListBoxItem> control = GetItemControl(row))
            control->SetAxisPlacement(0, x, width);
    return result;
}

HRESULT LListBox::SetContentWidth(int32_t width)
{
    if (mUpdatesSuspended || width == mContentWidth)
        return 1;
    mContentWidth = width;
    LayoutItemControls();
    if (TemplateExpandsWithText(mTemplateDescriptor))
        SetClientWidth(GetScrollBarSize().x + mContentWidth);
    return 0;
}

HRESULT LListBox::RecomputeContentWidth()
{
    if (mUpdatesSuspended)
        return 1;
    int32_t widest = 0;
    const int32_t count = static_cast<int32_t>(GetItemCount());
    for (int32_t i = 0; i < count; ++i)
        widest = std::max(widest, GetItemWidth(i));
    return SetContentWidth(widest);
}

HRESULT LListBox::OnScrollBarVisibilityChanged(int axis)
{
    if (axis == 1 && TemplateExpandsWithText(mTemplateDescriptor))
        SetClientWidth(GetScrollBarSize().x + mContentWidth);
    return 0;
}

HRESULT LListBox::SetClientWidth(double width)
{
    PositionSpec x;
    SizeSpec size;
    GetLayout()->GetAxisPlacement(0, x, size);
    size = SizeSpec();
    size.absolute = std::round(GetFrame().width - GetLookRect(-1).width + width);
    return SetAxisPlacement(0, x, size) ? 1 : 0;
}

HRESULT LListBox::SetClientHeight(double height)
{
    if (mUpdatesSuspended)
        return 1;
    PositionSpec y;
    SizeSpec size;
    GetLayout()->GetAxisPlacement(1, y, size);
    size = SizeSpec();
    size.absolute = std::round(GetFrame().height - GetLookRect(-1).height + height);
    return SetAxisPlacement(1, y, size) ? 1 : 0;
}

void LListBox::SnapSizeToItemRows()
{
    const double frame = std::trunc(GetFrame().height - GetLookRect(-1).height);
    const double rowHeight = mItemHeight;
    SizeLimitSpec minimum;
    SizeLimitSpec maximum;
    GetLayout()->GetAxisSizeLimits(1, minimum, maximum);
    for (SizeLimitSpec* limit : {&minimum, &maximum})
        if (limit->absolute > frame)
            limit->absolute = SnapToRows(limit->absolute, frame, rowHeight);
    if (minimum.absolute > 0 || maximum.absolute > 0)
        SetAxisSizeLimits(1, minimum, maximum);
    PositionSpec y;
    SizeSpec height;
    GetLayout()->GetAxisPlacement(1, y, height);
    if (height.absolute <= 0)
        return;
    // The frame is not taken off before dividing here, unlike the limits.
    height.absolute =
        std::max(frame + rowHeight, std::trunc(height.absolute / rowHeight) * rowHeight + frame);
    SetAxisPlacement(1, y, height);
}

// --- Scrolling -------------------------------------------------------------------------------

HRESULT LListBox::EnsureItemVisible(int32_t index)
{
    const int32_t count = static_cast<int32_t>(GetItemCount());
    if (index < 0 || index >= count)
        return E_INVALIDARG;
    // A hidden entry gives way to the nearest shown one, upwards first.
    int32_t shown = IsShown(*this, index) ? index : StepBackOverShown(*this, index, 1);
    if (shown < 0)
        shown = FirstShownFrom(*this, index);
    if (shown < 0 || shown >= count || mRows.empty())
        return 1;
    // Rows wholly inside the client area, less one: how far below the top an entry may sit.
    const double visibleBottom = GetLookRect(-1).height + GetScrollOffset().y;
    int32_t fullRows = 0;
    for (int32_t row = 0; row < GetRowCount(); ++row)
    {
        const RCPtr<LListBoxItem> control = GetItemControl(row);
        if (control && control->GetFrame().y + control->GetFrame().height <= visibleBottom)
            ++fullRows;
    }
    const int32_t k = std::max(fullRows - 1, 0);
    // The lowest top that still fills the rows: the shown entry with k shown entries after it.
    int32_t lastTop = -1;
    int32_t after = -1;
    for (int32_t i = count - 1; i >= 0 && after < k; --i)
    {
        if (!IsShown(*this, i))
            continue;
        lastTop = i;
        ++after;
    }
    if (after < k)
        lastTop = -1; // fewer shown entries than rows: no limit
    int32_t newTop = -1;
    if (lastTop >= 0 && shown > lastTop)
        newTop = lastTop;
    else if (shown < mTopIndex)
        newTop = shown;
    else if (shown <= StepOverShown(*this, mTopIndex, k))
        return 0;
    else
        newTop = StepBackOverShown(*this, shown, k);
    if (newTop == mTopIndex)
        return 0;
    const bool stepped = mTemplateDescriptor && mItemHeight > 0;
    double y = 0;
    if (stepped)
    {
        // Counted from the current top where it is a shown entry: the walk follows the distance
        // scrolled, not the length of the list.
        const bool topKnown = IsEntry(*this, mTopIndex) && IsShown(*this, mTopIndex);
        const int32_t known = topKnown ? mTopIndex : 0;
        const int32_t knownOrdinal =
            topKnown ? static_cast<int32_t>(std::trunc(GetScrollOffset().y / mItemHeight)) : 0;
        y = static_cast<double>(OrdinalOf(*this, newTop, known, knownOrdinal)) * mItemHeight;
    }
    SetScrollOffset({GetScrollOffset().x, y});
    return 0;
}

HRESULT LListBox::OnScrollOffsetChanged(const PointT<double>& oldOffset, const PointT<double>& newOffset)
{
    if (oldOffset.y == newOffset.y)
        return LScrollView::OnScrollOffsetChanged(oldOffset, newOffset);
    const bool stepped = mTemplateDescriptor && mItemHeight > 0;
    const int32_t target = stepped ? static_cast<int32_t>(std::trunc(newOffset.y / mItemHeight)) : 0;
    const bool topKnown = stepped && IsEntry(*this, mTopIndex) && IsShown(*this, mTopIndex);
    const int32_t known = topKnown ? mTopIndex : 0;
    const int32_t knownOrdinal = topKnown ? static_cast<int32_t>(std::trunc(oldOffset.y / mItemHeight)) : 0;
    int32_t top = topKnown || IsShown(*this, 0) ? EntryAtOrdinal(*this, known, knownOrdinal, target)
                                                : EntryAtOrdinal(*this, FirstShownFrom(*this, 0), 0, target);
    if (top < 0)
        top = 0; // nothing is shown
    if (top != mTopIndex)
    {
        mTopIndex = top;
        RefreshItemControls(top);
        // The row under the pointer now shows another entry: hiding and showing it makes the window
        // find what is hovered anew, and a drop-down list selects the new entry under the pointer.
        // Not for a row cut off at the bottom: its entry, chosen by hovering, scrolls up onto the
        // last whole row, and hovering it anew would choose and scroll on to the end of the list.
        const double visibleBottom = GetLookRect(-1).height + newOffset.y;
        for (int32_t row = 0; row < GetRowCount(); ++row)
        {
            const RCPtr<LListBoxItem> control = GetItemControl(row);
            if (!control || !control->IsHovered())
                continue;
            if (control->GetFrame().y + control->GetFrame().height <= visibleBottom)
            {
                control->SetVisible(false);
                control->SetVisible(true);
            }
            break;
        }
    }
    return LScrollView::OnScrollOffsetChanged(oldOffset, newOffset);
}

HRESULT LListBox::OnSizeChanged()
{
    const HRESULT result = LScrollView::OnSizeChanged();
    EnsureEnoughItemControls();
    if (IsEntry(*this, mTopIndex))
        EnsureItemVisible(mTopIndex);
    return result;
}

HRESULT LListBox::OnChildPlacementChanged(LControl* child)
{
    const HRESULT result = LScrollView::OnChildPlacementChanged(child);
    EnsureEnoughItemControls();
    return result;
}

// --- Pointer -----------------------------------------------------------------------------------

int32_t LListBox::GetItemIndexAtPoint(const PointT<double>& point) const
{
    const RectT<double> client = GetLookRect(-1);
    if (point.x < client.x || point.y < client.y || point.x >= client.x + client.width ||
        point.y >= client.y + client.height)
        return -1;
    const PointT<double> scroll = GetScrollOffset().Round();
    const double x = point.x - client.x + scroll.x;
    const double y = point.y - client.y + scroll.y;
    for (int32_t row = GetRowCount() - 1; row >= 0; --row)
    {
        const RCPtr<LListBoxItem> control = GetItemControl(row);
        if (!control)
            continue;
        const RectT<double> frame = control->GetFrame();
        if (x < frame.x || y < frame.y || x >= frame.x + frame.width || y >= frame.y + frame.height)
            continue;
        const int32_t index = StepOverShown(*this, mTopIndex, row);
        return IsEntry(*this, index) ? index : -1;
    }
    return -1;
}

RectT<double> LListBox::GetItemRect(int32_t index) const
{
    if (!IsEntry(*this, index))
        return {};
    const RCPtr<LListBoxItem> control = GetItemControl(GetRowOfItem(index));
    if (!control)
        return {};
    const PointT<double> at = control->GetPositionInParent();
    return {at.x, at.y, control->GetFrame().width, control->GetFrame().height};
}

HRESULT LListBox::SetItemHighlighted(int32_t index, bool highlighted)
{
    const RCPtr<LListBoxItem> control = GetItemControl(GetRowOfItem(index));
    if (!control)
        return 1;
    control->SetHighlighted(highlighted);
    return 0;
}

HRESULT LListBox::SelectItemLook(int32_t index, int look)
{
    const RCPtr<LListBoxItem> control = GetItemControl(GetRowOfItem(index));
    if (!control || look < 0 || look >= control->GetLookCount())
        return 1;
    return control->SelectLook(look);
}

HRESULT LListBox::SetSelectOnHover(bool on)
{
    mSelectOnHover = on;
    for (int32_t row = 0; row < GetRowCount(); ++row)
        if (const RCPtr<LListBoxItem> control = GetItemControl(row))
            control->SetSelectOnHover(on);
    return 0;
}

HRESULT LListBox::SetItemDragThreshold(int32_t pixels)
{
    if (pixels < 0)
        return E_INVALIDARG;
    mItemDragThreshold = pixels;
    for (int32_t row = 0; row < GetRowCount(); ++row)
        if (const RCPtr<LListBoxItem> control = GetItemControl(row))
            control->SetDragThreshold(pixels);
    return 0;
}

HRESULT LListBox::OnMouseMoveHook(const RCPtr<LPointWithModifiersParam>& point)
{
    const uint32_t dragging = kCapture | kLeftDrag;
    if (!mSelectOnHover || !point || (GetConditions() & dragging) != dragging)
        return 0;
    const int32_t index =
        GetItemIndexAtPoint({static_cast<double>(point->mPoint.x), static_cast<double>(point->mPoint.y)});
    if (index < 0)
        DeselectAll();
    else if (IsItemSelectable(index))
        SelectRange(index, -1, true);
    return 0;
}

HRESULT LListBox::OnLeftUpHook(const RCPtr<LMouseButtonParam>& release)
{
    if (!mSelectOnHover || !release)
        return 0;
    const PointT<double> point{static_cast<double>(release->mPoint.x),
                               static_cast<double>(release->mPoint.y)};
    const int32_t index = GetItemIndexAtPoint(point);
    LControl* parent = GetParent();
    if (index >= 0 && parent != nullptr)
    {
        ActivateItem(index);
        return 0;
    }
    if (!IsDropDownOwner(parent))
        return 0;
    // A release over the owner itself leaves the list open (the press that opened it).
    const PointT<double> at = GetPositionInParent();
    const double x = point.x + at.x;
    const double y = point.y + at.y;
    const RectT<double> owner = parent->GetFrame();
    if (x < 0 || y < 0 || x >= owner.width || y >= owner.height)
        SetVisible(false);
    return 0;
}

} // namespace NB
