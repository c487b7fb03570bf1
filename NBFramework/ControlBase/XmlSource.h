#pragma once
// NB::LXmlSource: the bytes of one skin or string-table document, named either as a resource of
// the program ("::" and the resource name: upper-cased, "." and " " turned into "_", type "NBXML")
// or as a file path. A resource's bytes are used in place; a file is read whole into a buffer the
// source owns.
//
// Threads: any; a source is used by one thread.

#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstddef>
#include <memory>

namespace NB
{

class LXmlSource
{
public:
    // The prefix of a resource reference; "::" alone names the resource folder.
    static constexpr const wchar_t* kResourcePrefix = L"::";

    static bool IsResourceReference(const String& name);
    // "::Skins.xml" gives "SKINS_XML".
    static String ResourceName(const String& reference);

    // 0 when read; 1 for a resource that is missing or empty; E_FAIL for a file that cannot be
    // opened or read (nothing thrown); E_OUTOFMEMORY when the file's buffer cannot be allocated.
    HRESULT Read(const String& name);

    const char* GetData() const { return mData; }
    size_t GetSize() const { return mSize; }

private:
    HRESULT ReadResource(const String& name);
    HRESULT ReadFile(const String& path);

    const char* mData = nullptr;
    size_t mSize = 0;
    std::unique_ptr<char[]> mBuffer;
};

} // namespace NB
