/*
 * Builds the counted status view for callers, who cannot reach its protected constructor.
 */
#include "Panel/UI/DeviceView/StatusView.h"

NB::RCPtr<LStatusView> LStatusView::Create() { return NB::RCPtr<LStatusView>(new LStatusView()); }
