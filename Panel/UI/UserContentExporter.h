#pragma once
// IUserContentExporter: what the pages ask of the device view ("viewDevice") to export single files
// as a user-content archive: the device view asks where to write it, writes it and reports. The kit
// page's browsers hand it the file of their chosen row.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/Utilities/Storage/StringArray.h"

#include <windows.h>

// The commands of the browsers' export menus, sent without a source.
constexpr wchar_t NID_EXPORT_KIT_FILE_REQ[] = L"NID_EXPORT_KIT_FILE_REQ";
constexpr wchar_t NID_EXPORT_INSTRUMENT_FILE_REQ[] = L"NID_EXPORT_INSTRUMENT_FILE_REQ";

class IUserContentExporter
{
public:
    // Exports the files (full paths) to an archive whose location it asks for; the export's result.
    virtual HRESULT ExportUserContent(const NB::StringArray& files) = 0;

protected:
    ~IUserContentExporter() = default;
};

// Hands one file to the export of the device view ("viewDevice") under from's top-level control, as
// the pages' browsers do; nothing without such a view.
inline void ExportThroughDeviceView(NB::LControl& from, const NB::String& path)
{
    const NB::RCPtr<NB::LControl> top = from.GetTopLevelControl();
    const NB::RCPtr<NB::LControl> device = top ? top->GetSubControl(L"viewDevice") : nullptr;
    if (auto* exporter = dynamic_cast<IUserContentExporter*>(device.Get()))
    {
        NB::StringArray files;
        files.Append(path);
        exporter->ExportUserContent(files);
    }
}
