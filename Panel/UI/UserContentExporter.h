#pragma once
// IUserContentExporter: what the pages ask of the device view ("viewDevice") to export single files
// as a user-content archive: the device view asks where to write it, writes it and reports. The kit
// page's browsers hand it the file of their chosen row.
//
// Threads: UI thread only.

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
