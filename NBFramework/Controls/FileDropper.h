#pragma once
// NB::LFileDropper ("Framework.FileDropper") and NB::LMultiFileDropper: the small floating control
// that carries one file, or a list of entries, from a file list to a drop target inside the
// program. The owner creates it as its own child when a left drag starts on its entries, fills its
// data and text, places it at the pointer and hands it the press (LControl::OnCaptureStart); the
// dropper then follows the pointer, is offered to the controls under it (CanAcceptDrop, AcceptDrop
// on the target, which reads the data from the dropper) and asks its parent to remove it after the
// drop, accepted or not. Files dragged in from the shell never come this way.
//
// NB::LFileDropperBase holds the behaviour; the two classes differ only in their data.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/StringArray.h"

#include <cstdint>

namespace NB
{

class LFileDropperBase : public LControl
{
public:
    LFileDropperBase(LControl* parent, const String& name) : LControl(parent, name) {}

    // Never focusable, and shown. 0.
    HRESULT OnInitialized() override;
    // The press that the owner handed over becomes a drag and drop at once. 0.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // The drop (LControl's), then the parent removes the dropper at its next idle pass: one drag only.
    HRESULT EndDrag() override;
};

class LFileDropper : public LFileDropperBase
{
public:
    LFileDropper(LControl* parent, const String& name) : LFileDropperBase(parent, name) {}

    // The path of the dragged file, written by the owner before the drag starts.
    const String& GetFilePath() const { return mFilePath; }
    void SetFilePath(const String& path) { mFilePath = path; }

private:
    String mFilePath;
};

class LMultiFileDropper : public LFileDropperBase
{
public:
    LMultiFileDropper(LControl* parent, const String& name) : LFileDropperBase(parent, name) {}

    // The dragged entries' paths and values, written by the owner before the drag starts; what the
    // values mean is agreed between the owner and its drop targets.
    StringArray& GetFilePaths() { return mFilePaths; }
    const StringArray& GetFilePaths() const { return mFilePaths; }
    Array<uint32_t>& GetValues() { return mValues; }
    const Array<uint32_t>& GetValues() const { return mValues; }

private:
    StringArray mFilePaths;
    Array<uint32_t> mValues;
};

} // namespace NB
