/*
 * Runs the file tree's initialisation first, then creates this class's own handler map.
 */
#include "Panel/UI/Browsers/InstrumentFileSystemTreeView.h"

HRESULT LInstrumentFileSystemTreeView::Initialize()
{
    const HRESULT result = LFileSystemTreeView::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    return result;
}
