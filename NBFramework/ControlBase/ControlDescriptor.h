#pragma once
// NB::LControlDescriptor: one SubControl template of the skin, or the root of one top-level Skin
// (class "Application", named after the application). It names the control type, carries the
// template's layout record, its nested skin (looks and font), its create parameters and its child
// templates, in ascending LayoutOrder. Every control built from a template shares it; a control
// copies only the layout record.
//
// The create function found for the class is cached here on first use (a clone keeps it).
//
// Threads: UI thread only. After loading nothing changes but the cached create function and the
// visibility of a top-level template's layout, both on creating a control.

#include "NBFramework/Application/ControlCreator.h"
#include "NBFramework/ControlBase/LayoutDescriptor.h"
#include "NBFramework/ControlBase/SkinDescriptor.h"
#include "NBFramework/ControlBase/StringTable.h"

namespace NB
{

class LControlDescriptor : public virtual LRefCountedObject
{
public:
    static constexpr const wchar_t* kRootClass = L"Application";

    // No children, skin, layout, create parameters or create function. parent is not counted.
    static RCPtr<LControlDescriptor> Create(const String& className, const String& name,
                                            LControlDescriptor* parent);
    // Shares class, parent, skin, layout, create parameters and create function; a new child array
    // holding the same children; named newName, or the old name when newName is empty.
    RCPtr<LControlDescriptor> CloneWithName(const String& newName) const;

    HRESULT AddSubControl(const RCPtr<LControlDescriptor>& child);
    // Orders the children by ascending LayoutOrder, keeping document order among equals, so that
    // a control always comes after the siblings its layout names.
    void SortSubControlsByLayoutOrder();

    HRESULT SetSkin(const RCPtr<LSkinDescriptor>& skin);
    HRESULT SetLayout(const RCPtr<LLayoutDescriptor>& layout);
    HRESULT SetCreateParams(const ConstRCPtr<LStringTable>& table);
    void SetName(const String& name) { mName = name; }
    void SetCreateFunction(ControlCreateFunction function) const { mCreateFunction = function; }

    const String& GetClass() const { return mClass; }
    const String& GetName() const { return mName; }
    bool IsSkinRoot() const { return mParent == nullptr && mClass == kRootClass; }
    LControlDescriptor* GetParent() const { return mParent; }
    const RCPtrArray<LControlDescriptor>& GetSubControls() const { return mSubControls; }
    // May be null. Writable for the loader only, which fills a skin after attaching it.
    const RCPtr<LSkinDescriptor>& GetSkin() const { return mSkin; }
    // Null for a skin root.
    const RCPtr<LLayoutDescriptor>& GetLayout() const { return mLayout; }
    // Null without a CreateParamList.
    const ConstRCPtr<LStringTable>& GetCreateParams() const { return mCreateParams; }
    // Null until the first control is created from this template.
    ControlCreateFunction GetCreateFunction() const { return mCreateFunction; }

private:
    LControlDescriptor() = default;

    String mClass;
    String mName;
    LControlDescriptor* mParent = nullptr;
    RCPtrArray<LControlDescriptor> mSubControls;
    RCPtr<LSkinDescriptor> mSkin;
    RCPtr<LLayoutDescriptor> mLayout;
    ConstRCPtr<LStringTable> mCreateParams;
    mutable ControlCreateFunction mCreateFunction = nullptr;
};

} // namespace NB
