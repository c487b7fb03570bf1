/*
 * Makes status views on the heap, handed out in a reference-counted pointer.
 */
#include "Panel/UI/StatusView.h"

NB::RCPtr<LStatusView> LStatusView::Create() { return NB::RCPtr<LStatusView>(new LStatusView()); }
