/*
 * Adds preview buttons, a selection without filled folders and the dragging of files to the file
 * tree. A play button's value change starts or stops the engine's preview; mPlayingPath holds the
 * file being played until the engine's stop report clears it. UpdateItemControl derives each
 * button's state from that path, with mBinding set so that its own writes are not taken for
 * presses. A drag collects the selected files into a dropper control, which then takes over the
 * mouse capture.
 */
#include "Panel/UI/Browsers/SampleBrowserTreeView.h"

#include "Panel/Engine/EngineNotifications.h"
#include "Panel/Engine/RootModuleEngine.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/ListBoxItem.h"
#include "NBFramework/MidiAndAudio/Audio/WaveFile.h"
#include "NBFramework/Notification/ApplicationServices.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <vector>

namespace
{

// What the user reads when a preview cannot start.
const wchar_t kPreviewRefusedText[] = L"The sample \"%s\" cannot be previewed.";

// Where the drag carrier hangs from the pointer: this far from its left edge, this part of its
// height down.
constexpr double kDropperGrabX = 3.0;
constexpr double kDropperGrabHeight = 0.75;

constexpr double kOn = 1.0;
constexpr double kOff = 0.0;

bool IsOn(const NB::LControl& button) { return button.GetValue() >= 0.5; }

// Accepts a null row, so callers can pass the result of GetItemControl unchecked and test just the
// button.
NB::RCPtr<NB::LButton> PlayButtonOf(const NB::LControl* row)
{
    if (row == nullptr)
        return nullptr;
    return NB::RCPtr<NB::LButton>::CastFrom(row->GetSubControl(LSampleBrowserTreeView::kPlayButtonName));
}

} // namespace

HRESULT LSampleBrowserTreeView::Initialize()
{
    const HRESULT result = LFileSystemTreeView::Initialize();
    if (FAILED(result))
        return result;
    // The rows made while the list initialised have bound their buttons to the map already.
    if (!mNotificationHandler)
        CreateNotificationHandler();
    // A browser without the engine's reports still browses; its buttons then stay on until rebound.
    mNotificationHandler->AddHandler(&LSampleBrowserTreeView::OnWavFilePlaybackStopped,
                                     NB::GetApplicationNotificationCenter(), NID_WAV_FILE_PLAYBACK_STOPPED);
    return result;
}

// --- Rows ------------------------------------------------------------------------------------------------

HRESULT LSampleBrowserTreeView::CreateItemControl()
{
    const HRESULT result = LFileSystemTreeView::CreateItemControl();
    if (FAILED(result))
        return result;
    // Rows can be made before Initialize reaches its own test, so whichever of the two comes first
    // creates the map.
    if (!mNotificationHandler)
        CreateNotificationHandler();
    // The control the base has just made is the last one in the row list.
    const NB::RCPtr<NB::LListBoxItem> row = GetItemControl(GetRowCount() - 1);
    const NB::RCPtr<NB::LButton> button = PlayButtonOf(row.Get());
    if (button && AreCheckBoxesActive())
        Bind(&LSampleBrowserTreeView::OnPlayButtonValueChange,
             NB::RCPtr<NB::LNotificationDistributor>(button), NB::NID_VALUE_CHANGE);
    // Dragging is bound apart from the play button, so a row without a button can still be
    // dragged.
    if (row)
        Bind(&LSampleBrowserTreeView::OnRowLeftDragConditionChange,
             NB::RCPtr<NB::LNotificationDistributor>(row.Get()), NB::NID_LEFT_DRAG_CONDITION_CHANGE);
    return result;
}

// --- Selection and dragging -----------------------------------------------------------------------

void LSampleBrowserTreeView::OnSelectionChanged()
{
    LFileSystemTreeView::OnSelectionChanged();
    // DeselectItem below can lead back into this method; the flag ends such a nested call before
    // it starts a second pass.
    if (mKeepingFilesSelected)
        return;
    mKeepingFilesSelected = true;
    // A copy: deselecting changes the list's own array.
    const std::vector<uint32_t> selected = GetSelectedIndices();
    for (uint32_t row : selected)
    {
        // Rows with descendants are folders. An empty folder passes this test and stays selected,
        // but GetDraggedFiles leaves it out because it is not an existing file.
        if (GetDescendantCount(row) > 0)
            DeselectItem(static_cast<int32_t>(row));
    }
    mKeepingFilesSelected = false;
}

NB::RCPtr<NB::LControl> LSampleBrowserTreeView::CreateDropper()
{
    NB::LFrameworkApp* app = NB::LFrameworkApp::GetApplication();
    const auto factory = app ? NB::RCPtr<NB::LControlFactory>::CastFrom(
                                   NB::RCPtr<NB::IControlFactory>(app->GetControlFactory().Get()))
                             : nullptr;
    // The skin is searched before an earlier carrier is destroyed, so a missing descriptor leaves
    // that carrier in place.
    const NB::RCPtr<NB::LControlDescriptor> descriptor =
        factory ? factory->FindSkinSubControl(kDropperName) : nullptr;
    if (!descriptor)
        return nullptr;
    // A carrier of an earlier drag that has not gone yet would take the new one's name.
    if (const NB::RCPtr<NB::LControl> old = GetSubControl(kDropperName))
        old->Destroy();
    NB::RCPtr<NB::LControl> dropper;
    factory->CreateControl(dropper, descriptor, this);
    return dropper;
}

void LSampleBrowserTreeView::GetDraggedFiles(NB::StringArray& paths, NB::String& names)
{
    const std::vector<uint32_t> selected = GetSelectedIndices();
    for (uint32_t row : selected)
    {
        const NB::String path = GetItemPath(static_cast<int32_t>(row));
        if (path.IsEmpty() || !NB::FileExists(path))
            continue;
        // Path and name are added together, so line n of the text belongs to path n. Two files
        // give "a.wav", a line break and "b.wav", with no break at either end.
        paths.Append(path);
        if (!names.IsEmpty())
            names += L"\n";
        names += GetItemText(row);
    }
}

NB::RCPtr<NB::LMultiFileDropper> LSampleBrowserTreeView::BeginFileDrag(const NB::PointT<double>& point,
                                                                       NB::LControl* pressed)
{
    NB::StringArray paths;
    NB::String names;
    GetDraggedFiles(paths, names);
    // This test comes before the dropper is made, so a drag of folders or of nothing creates no
    // control.
    if (paths.GetCount() == 0)
        return nullptr;
    const auto dropper = NB::RCPtr<NB::LMultiFileDropper>::CastFrom(CreateDropper());
    if (!dropper || !dropper->GetLayout())
        return nullptr;
    dropper->SetText(names);
    dropper->GetFilePaths() = paths;
    // The carrier hangs from the pointer by a point near its left edge, three quarters down.
    const NB::LLayoutDescriptor& layout = *dropper->GetLayout();
    const double grabX = kDropperGrabX;
    const double grabY = layout.GetSize(1).absolute * kDropperGrabHeight;
    NB::LLayoutDescriptor::PositionSpec x = layout.GetPosition(0);
    NB::LLayoutDescriptor::PositionSpec y = layout.GetPosition(1);
    // Only the absolute parts are replaced; the rest of the position comes from the skin's layout.
    // For a pointer at (50, 100) and a dropper 40 high, grabY is 30 and the dropper is placed at
    // (47, 70).
    x.absolute = point.x - grabX;
    y.absolute = point.y - grabY;
    dropper->SetPlacement(x, layout.GetSize(0), y, layout.GetSize(1));
    (pressed != nullptr ? pressed : this)->OnCaptureEnd();
    // The capture starts after the pressed control has given up its own. The position passed is
    // relative to the dropper and equals the grab offset used for its placement, so the dropper
    // does not jump at the first move.
    dropper->OnCaptureStart(NB::kMouseButtonLeft, static_cast<int32_t>(grabX), static_cast<int32_t>(grabY));
    return dropper;
}

HRESULT
LSampleBrowserTreeView::OnRowLeftDragConditionChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                                     const NB::ConstRCPtr<NB::LNotification>& notification)
{
    auto* row = dynamic_cast<NB::LControl*>(source.Get());
    const auto* conditions = dynamic_cast<const NB::LConditionsParam*>(notification->GetParam().Get());
    if (row == nullptr || conditions == nullptr)
        return 0;
    // The notification reports changes of any condition, so the drag starts only when the
    // left-drag bit goes from clear to set. Later reports with the bit still set would otherwise
    // start another drag.
    const bool rose = (conditions->mNewConditions & NB::LControl::kLeftDrag) != 0 &&
                      (conditions->mOldConditions & NB::LControl::kLeftDrag) == 0;
    if (!rose || GetItemIndexOfControl(row) < 0)
        return 0;
    // The position in the report is relative to the row, and the row's frame does not include
    // scrolling. With a frame y of 200, a scroll of 150 and a position of 12, the point in the
    // view is 62.
    const NB::RectT<double> frame = row->GetFrame();
    const NB::PointT<double> scroll = GetScrollOffset();
    BeginFileDrag(
        {frame.x - scroll.x + conditions->mPosition.x, frame.y - scroll.y + conditions->mPosition.y});
    return 0;
}

HRESULT LSampleBrowserTreeView::UpdateItemControl(int32_t index, int32_t& row)
{
    // The previous value is kept and put back at the end, so a nested update does not clear the
    // flag while an outer one is still writing to buttons.
    const bool wasBinding = mBinding;
    mBinding = true;
    HRESULT result = LFileSystemTreeView::UpdateItemControl(index, row);
    const NB::RCPtr<NB::LListBoxItem> item = FAILED(result) || row < 0 ? nullptr : GetItemControl(row);
    const NB::RCPtr<NB::LButton> button = PlayButtonOf(item.Get());
    const NB::RCPtr<NB::LButton> expandBox = item ? NB::FindCheckBoxChild(item.Get()) : nullptr;
    if (button && expandBox)
    {
        const NB::String path = GetItemPath(index);
        if (path.IsEmpty() || !NB::FileExists(path))
        {
            button->SetVisible(false);
            result = 0;
        }
        else
        {
            // A folder's expand box is enabled; a file's is not.
            button->SetVisible(!expandBox->IsEnabled(true));
            // A row control can have shown another item before, so its old value means nothing;
            // the button is on exactly when its path matches the one playing.
            const bool playing = !mPlayingPath.IsEmpty() && mPlayingPath.Compare(path, false) == 0;
            button->SetValue(playing ? kOn : kOff);
        }
    }
    mBinding = wasBinding;
    return result;
}

int32_t LSampleBrowserTreeView::FindRowByPath(const NB::String& path) const
{
    // Root rows have an empty path too, so without this test an empty search would find one of
    // them.
    if (path.IsEmpty())
        return -1;
    for (int32_t row = static_cast<int32_t>(GetItemCount()) - 1; row >= 0; --row)
    {
        if (GetItemPath(row).Compare(path, false) == 0)
            return row;
    }
    return -1;
}

// --- Preview ---------------------------------------------------------------------------------------------

HRESULT LSampleBrowserTreeView::OnPlayButtonValueChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                                        const NB::ConstRCPtr<NB::LNotification>&)
{
    auto* pressed = dynamic_cast<NB::LButton*>(source.Get());
    // Value changes made by UpdateItemControl end here; otherwise scrolling a playing row into
    // view would count as a press.
    if (mBinding || pressed == nullptr)
        return 1;
    const bool on = IsOn(*pressed);
    for (int32_t r = 0; r < GetRowCount(); ++r)
    {
        const NB::RCPtr<NB::LListBoxItem> item = GetItemControl(r);
        const NB::RCPtr<NB::LButton> button = PlayButtonOf(item.Get());
        if (!button)
            continue;
        if (button.Get() != pressed)
        {
            // Its own value change comes back here and stops the preview it started.
            if (on)
                button->SetChecked(false);
            continue;
        }
        // A hidden button belongs to a row that cannot be previewed, so it is switched back off
        // and starts nothing.
        if (!pressed->IsEffectivelyVisible(true))
        {
            if (on)
                pressed->SetChecked(false);
            continue;
        }
        const int32_t index = GetItemIndexOfControl(item.Get());
        const NB::String path = index >= 0 ? GetItemPath(index) : NB::String();
        if (path.IsEmpty())
            continue;
        // The comparisons tie each change to the file that is playing. If the pressed row comes
        // before the old one, mPlayingPath already names the new file when the old button is
        // switched off, so that nested call does not stop the new preview. Pressing on for the
        // file already playing does not restart it.
        if (on && path.Compare(mPlayingPath) != 0)
            StartPreview(*pressed, path);
        else if (!on && path.Compare(mPlayingPath) == 0)
        {
            // mPlayingPath is left as it is here; OnWavFilePlaybackStopped needs it to recognise
            // the report and find the row.
            if (const NB::RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance())
                engine->StopPreview();
        }
    }
    return 1;
}

void LSampleBrowserTreeView::StartPreview(NB::LButton& button, const NB::String& path)
{
    const NB::RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    // A missing engine counts as a failed start, and the SUCCEEDED test then keeps the null
    // pointer from being used.
    const HRESULT played = engine ? engine->PlayPreview(path) : E_FAIL;
    if (SUCCEEDED(played) && engine->IsPreviewPlaying())
    {
        mPlayingPath = path;
        return;
    }
    // A refused preview, or one that has ended already, leaves nothing playing for the button to
    // stand for.
    button.SetChecked(false);
    // Only a failed start is reported to the user; a sample so short that it has already ended
    // just leaves its button off.
    if (FAILED(played))
    {
        if (NB::IApplicationServices* application = NB::GetApplicationServices())
            application->SetStatusText(NB::String::Format(kPreviewRefusedText, path.GetData()), false);
    }
}

HRESULT
LSampleBrowserTreeView::OnWavFilePlaybackStopped(const NB::RCPtr<NB::LNotificationDistributor>&,
                                                 const NB::ConstRCPtr<NB::LNotification>& notification)
{
    // A parameter that is not a wave file gives an empty path, which cannot match a non-empty
    // mPlayingPath, so the report is ignored.
    const auto wave = NB::ConstRCPtr<NB::LWaveFile>::CastFrom(notification->GetParam());
    const NB::String stopped = wave ? wave->GetFilePath() : NB::String();
    // A report for a file that an earlier preview played comes after the newer one started.
    if (mPlayingPath.IsEmpty() || mPlayingPath.Compare(stopped) != 0)
        return 1;
    // The row is looked up while the path is still known, and the path is cleared before
    // UpdateItemControl reads it, or the button would stay on. If the browser no longer has the
    // row, the index is -1 and just the path is cleared.
    const int32_t index = FindRowByPath(mPlayingPath);
    mPlayingPath = NB::String();
    if (index >= 0)
    {
        int32_t row = -1;
        UpdateItemControl(index, row);
    }
    return 1;
}
