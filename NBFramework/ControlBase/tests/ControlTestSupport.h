#pragma once
// Headless control fixtures: a control that counts the live instances (the leak check), a look
// that records its drawing passes with the alpha they ran under, and builders for small trees
// with explicit frames.

#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/ControlBase/ControlDescriptor.h"
#include "NBFramework/ControlBase/Look.h"
#include "NBFramework/ControlBase/VisualPartDescriptor.h"
#include "NBFramework/Renderer/tests/RendererTestSupport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace NBTest
{

using DrawLog = std::vector<std::string>;

class CountedControl : public NB::LControl
{
public:
    CountedControl(NB::LControl* parent, const NB::String& name) : NB::LControl(parent, name) { ++sAlive; }
    ~CountedControl() override { --sAlive; }

    HRESULT OnSizeChanging() override
    {
        ++mSizeChanges;
        return 0;
    }

    HRESULT OnChildRemoved(NB::LControl*, int index) override
    {
        mRemovedIndexes.push_back(index);
        return 0;
    }

    int mSizeChanges = 0;
    std::vector<int> mRemovedIndexes;
    static inline int sAlive = 0;
};

// A look whose client part is opaque all over, so that hit tests meet it everywhere.
inline NB::ConstRCPtr<NB::LLookDescriptor> OpaqueLookDescriptor()
{
    NB::Color black;
    black.SetARGB(0xFF000000u);
    const NB::RCPtr<NB::LVisualPartDescriptor> part = NB::LVisualPartDescriptor::CreateWithColorizer(
        L"part", 1, 1, NB::LVisualPartDescriptor::kStretch,
        NB::CreateSkinColorizer(NB::LColorizer::kSolid, black, NB::Color(), 0, 0, 0, 0), 1, {});
    NB::LDockedPart::Docking whole;
    whole.offsetMask = NB::LDockedPart::kAllOffsets;
    const NB::RCPtr<NB::LLookDescriptor> look = NB::LLookDescriptor::Create(L"look");
    look->SetClientPart(NB::LDockedPart::Create(part, whole));
    return look;
}

// Logs "<owner> <pass> <alpha>" for every pass, alpha as the renderer's state had it.
class RecordingLook : public NB::LLook
{
public:
    RecordingLook(DrawLog* log, std::string owner) : mLog(log), mOwner(std::move(owner))
    {
        SetDescriptor(OpaqueLookDescriptor(), false);
    }

    HRESULT Draw(NB::LRenderer& renderer, const NB::RectRegion&) override
    {
        return Record(renderer, "frame");
    }
    HRESULT DrawClient(NB::LRenderer& renderer, const NB::RectRegion&) override
    {
        return Record(renderer, "client");
    }
    HRESULT DrawLabelText(NB::LRenderer& renderer, const NB::RectRegion&, const NB::PointT<double>&) override
    {
        return Record(renderer, "label");
    }

private:
    HRESULT Record(NB::LRenderer& renderer, const char* pass)
    {
        char alpha[16];
        std::snprintf(alpha, sizeof alpha, "%.2f", renderer.GetCurrentRenderState().mAlpha);
        mLog->push_back(mOwner + " " + pass + " " + alpha);
        return 0;
    }

    DrawLog* mLog;
    std::string mOwner;
};

struct ControlSpec
{
    double x = 0, y = 0, width = 10, height = 10;
    bool clip = true;
    int32_t zOrder = 0;
    int32_t tabStop = 0;
    bool dockedX = false, dockedY = false;
};

// A template whose layout puts the control at (x, y, width, height) in its parent's content.
inline NB::RCPtr<NB::LControlDescriptor> MakeDescriptor(const wchar_t* name, const ControlSpec& spec)
{
    using Layout = NB::LLayoutDescriptor;
    const NB::RCPtr<NB::LControlDescriptor> descriptor =
        NB::LControlDescriptor::Create(L"Test", name, nullptr);
    const NB::RCPtr<Layout> layout = Layout::Create();
    const double position[2] = {spec.x, spec.y};
    const double size[2] = {spec.width, spec.height};
    const bool docked[2] = {spec.dockedX, spec.dockedY};
    for (int axis = 0; axis < 2; ++axis)
    {
        Layout::PositionSpec pos;
        pos.kind = Layout::kPositionClient;
        pos.absolute = position[axis];
        pos.docked = docked[axis];
        Layout::SizeSpec extent;
        extent.kind = Layout::kSizeSelf;
        extent.absolute = size[axis];
        layout->SetAxisPlacement(axis, pos, extent);
    }
    layout->SetClipToParent(spec.clip);
    layout->SetZOrder(spec.zOrder);
    layout->SetTabStop(spec.tabStop);
    descriptor->SetLayout(layout);
    return descriptor;
}

inline NB::RCPtr<CountedControl> MakeControl(NB::LControl* parent, const wchar_t* name,
                                             const ControlSpec& spec)
{
    NB::RCPtr<CountedControl> control(new CountedControl(parent, name));
    control->BuildFromSkin(MakeDescriptor(name, spec));
    return control;
}

// A top control attached to a window whose client area is 300 x 200.
inline NB::RCPtr<CountedControl> MakeTop(const NB::RCPtr<FakeRootWindow>& window, const ControlSpec& spec)
{
    NB::RCPtr<CountedControl> top(new CountedControl(nullptr, L"top"));
    top->SetRootWindow(window.Get());
    top->BuildFromSkin(MakeDescriptor(L"top", spec));
    return top;
}

// Gives the control a look that covers it and records into log, shown at weight.
inline void AddRecordingLook(NB::LControl& control, DrawLog* log, const std::string& owner, float weight = 1)
{
    const int index = control.AddLook(NB::RCPtr<NB::LLook>(new RecordingLook(log, owner)));
    control.SetLookOpacity(index, weight, false);
}

inline std::wstring Names(const NB::LControl& parent, int order)
{
    std::wstring names;
    for (int i = 0; i < parent.GetChildren().GetCount(); ++i)
        names += std::wstring(parent.GetChildren().GetAt(i, order)->GetName().GetData()) + L" ";
    return names;
}

} // namespace NBTest
