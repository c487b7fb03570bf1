#pragma once
// LSampleBrowserTreeView: the sample browser of the sample control panel ("Tessery.SampleBrowser",
// the user and preset sample folders). Each file row carries a play button ("playButton" of the
// row template) that previews the WAV file through the engine's preview player. One preview plays
// at a time: pressing a row's button turns every other row's button off, which stops the preview it
// started, and starts this row's file; pressing it again stops it. The engine reports every ended
// preview with NID_WAV_FILE_PLAYBACK_STOPPED on the application centre, and the row of the file that
// was playing goes off then, wherever the rebuilt browser now lists it.
//
// A preview the engine refuses (no audio output, a file that is no usable WAV file) lets the button
// go again and says so in the status bar. The playing path is given up when the engine reports its
// end even when no row lists that file any more, so a file that comes back is not shown as playing
// nor refused a new preview.
//
// Files leave the browser by dragging: a left drag that starts on a row carries every selected row
// that names an existing file (folders and vanished files stay behind) in a "multiFileDropper"
// made from the skin, to the instrument page's sample lists, which take them as zones. Only files
// and empty folders stay selected: a folder with rows below it is deselected as soon as it is
// selected, so a selection never stands for a folder's content.
//
// Threads: UI thread only. The engine's player ends on its own thread and only posts its report.

#include "Panel/UI/Browsers/FileSystemTreeView.h"

#include "NBFramework/Controls/FileDropper.h"

#include <cstdint>

class LSampleBrowserTreeView : public LOwnHandlerMap<LFileSystemTreeView, LSampleBrowserTreeView>
{
public:
    // The skin's names of a row's children.
    static constexpr wchar_t kPlayButtonName[] = L"playButton";
    static constexpr wchar_t kCheckBoxName[] = L"checkBox";
    // The skin's top-level template of the drag carrier.
    static constexpr wchar_t kDropperName[] = L"multiFileDropper";

    LSampleBrowserTreeView(NB::LControl* parent, const NB::String& name)
        : LOwnHandlerMap<LFileSystemTreeView, LSampleBrowserTreeView>(parent, name)
    {
    }

    // The file tree's initialisation, the own handler map, and the engine's preview reports from
    // the application centre; the base's result.
    HRESULT Initialize() override;

    // The last row whose path equals path in any letter case; -1 for none or an empty path. Hidden
    // rows count, so a file inside a closed folder is found.
    virtual int32_t FindRowByPath(const NB::String& path) const;
    // The file whose preview this browser started and that has not ended; empty when none.
    const NB::String& GetPlayingPath() const { return mPlayingPath; }

    // --- Dragging files out ---
    // The selected rows that name existing files, in row order: their paths, and their texts one
    // per line.
    void GetDraggedFiles(NB::StringArray& paths, NB::String& names);
    // Starts the drag of the selected files with the pointer at point (the browser's coordinates):
    // the carrier, this browser's child, holding their paths and names, placed under the pointer
    // and given the press that pressed (this browser, or a row) holds. Null, with nothing made,
    // when no selected row names a file or the skin has no carrier.
    NB::RCPtr<NB::LMultiFileDropper> BeginFileDrag(const NB::PointT<double>& point,
                                                   NB::LControl* pressed = nullptr);

    // --- LListBox ---
    // The row as the tree makes it, then its play button bound to this browser (while the list's
    // check boxes report value changes).
    HRESULT CreateItemControl() override;
    // Deselects every selected folder that has rows below it.
    void OnSelectionChanged() override;
    // The tree's binding, then the play button: shown for a row of an existing file (its expand box
    // disabled), on exactly when the row's file is the one playing; hidden for every other row. The
    // base's result, or 0 when the button was hidden for a row naming no file.
    HRESULT UpdateItemControl(int32_t index, int32_t& row) override;

    // --- Handlers ---
    // A play button changed its value: starts or stops the row's preview, turns the other buttons
    // off. 1.
    HRESULT OnPlayButtonValueChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                    const NB::ConstRCPtr<NB::LNotification>& notification);
    // A row's left drag rose: the selected files leave in a carrier (BeginFileDrag). 0, so the
    // list still reports the drag to its clients.
    HRESULT OnRowLeftDragConditionChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                         const NB::ConstRCPtr<NB::LNotification>& notification);
    // The engine's preview ended (payload: the LWaveFile): the playing row goes off. 1.
    HRESULT OnWavFilePlaybackStopped(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                     const NB::ConstRCPtr<NB::LNotification>& notification);

private:
    // What a pressed-on play button of the row's file does: asks the engine to play it unless it
    // plays already. A refused preview releases the button and tells the user.
    void StartPreview(NB::LButton& button, const NB::String& path);
    // A new carrier from the skin's "multiFileDropper" as this browser's child; null without one.
    NB::RCPtr<NB::LControl> CreateDropper();

    NB::String mPlayingPath;
    // Set while a row is bound: a play button's value set then is the browser's, not the user's.
    bool mBinding = false;
    // Set while the selection rule deselects folders, which announces the selection again.
    bool mKeepingFilesSelected = false;
};
