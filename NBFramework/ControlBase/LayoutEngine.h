#pragma once
// The layout engine: turns a control's layout record into its frame. ComputeControlFrame gives the
// raw frame from the position and size specifications, ApplyMinimumSize and ApplyMaximumSize hold
// it to the limits; callers apply the three in that order and apply the result themselves.
//
// Threads: UI thread only (it reads the control tree).

#include "NBFramework/ControlBase/LayoutDescriptor.h"
#include "NBFramework/Renderer/PointT.h"
#include "NBFramework/Renderer/RectT.h"

namespace NB
{

class LControl;

// Without a parent, screenRect stands for the parent area, clientSize for the client area and
// point for named references. E_INVALIDARG for a null layout, else 0. The frame is snapped to
// whole pixels.
HRESULT ComputeControlFrame(const LLayoutDescriptor* layout, const LControl* parent,
                            const RectT<double>& screenRect, const PointT<double>& clientSize,
                            const PointT<double>& point, RectT<double>& frame);
// 1 when it changed position or size, else 0.
HRESULT ApplyMinimumSize(const LControl& control, PointT<double>& position, PointT<double>& size);
HRESULT ApplyMaximumSize(const LControl& control, PointT<double>& position, PointT<double>& size);

} // namespace NB
