/*
 * Fetches the bytes of a document either from a resource of the running executable or from a file,
 * chosen by the form of the name. Both routes publish the result through mData and mSize, but only
 * the file route owns its memory, in mBuffer.
 */
#include "NBFramework/ControlBase/XmlSource.h"

#include "NBFramework/Utilities/Storage/NBFile.h"

#include <windows.h>

#include <exception>
#include <new>

namespace NB
{

namespace
{

constexpr const wchar_t* kResourceType = L"NBXML";
constexpr int kPrefixLength = 2;

} // namespace

bool LXmlSource::IsResourceReference(const String& name)
{
    return name.GetLength() >= kPrefixLength && name.Left(kPrefixLength) == kResourcePrefix;
}

String LXmlSource::ResourceName(const String& reference)
{
    // With a two-character prefix, "::Main skin.xml" becomes "MAIN_SKIN_XML". The prefix is cut
    // without being checked, so test with IsResourceReference first.
    String name = reference.MidFrom(kPrefixLength).ToUpper();
    name.ReplaceAnyOf(L". ", L'_');
    return name;
}

HRESULT LXmlSource::Read(const String& name)
{
    // Cleared first, so a failed read never leaves the previous document visible.
    mData = nullptr;
    mSize = 0;
    mBuffer.reset();
    return IsResourceReference(name) ? ReadResource(ResourceName(name)) : ReadFile(name);
}

HRESULT LXmlSource::ReadResource(const String& name)
{
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(module, name.GetData(), kResourceType);
    if (resource == nullptr)
        return 1;
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr || size == 0)
        return 1;
    // Points straight into the module's resource data: nothing to free, and no terminator is
    // added.
    mData = static_cast<const char*>(bytes);
    mSize = size;
    return 0;
}

HRESULT LXmlSource::ReadFile(const String& path)
{
    try
    {
        File file;
        if (file.Open(path, String(), File::kRead) != 0)
            return E_FAIL;
        const uint32_t size = file.GetLength();
        // One byte extra for the terminator written below.
        mBuffer.reset(new (std::nothrow) char[size + 1]);
        if (!mBuffer)
            return E_OUTOFMEMORY;
        uint32_t done = 0;
        while (done < size)
        {
            // A read may return less than asked, so each continues at offset done.
            const int32_t read = file.Read(mBuffer.get() + done, static_cast<int32_t>(size - done), done);
            if (read <= 0)
                return E_FAIL; // shorter than its size said: changed under us
            done += static_cast<uint32_t>(read);
        }
        // An empty file therefore succeeds with an empty string and size 0, unlike an empty
        // resource.
        mBuffer[size] = 0;
        mData = mBuffer.get();
        mSize = size;
        return 0;
    }
    catch (const std::exception&)
    {
        mBuffer.reset();
        return E_FAIL;
    }
}

} // namespace NB
