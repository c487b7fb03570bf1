#pragma once
// Small fixtures of the skin and string-table tests: a scratch folder for documents on disk, and
// documents written the way the shipped ones are (the skin UTF-8, the string tables UTF-16 with a
// byte-order mark).

#include "NBFramework/ControlBase/ControlDescriptor.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace NBTest
{

// A fresh folder under the temporary folder, removed with what it holds.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        wchar_t base[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, base);
        wchar_t name[MAX_PATH] = {};
        GetTempFileNameW(base, L"skn", 0, name);
        DeleteFileW(name);
        CreateDirectoryW(name, nullptr);
        mPath = name;
    }
    ~ScratchFolder()
    {
        WIN32_FIND_DATAW entry;
        HANDLE find = FindFirstFileW((mPath + L"\\*").c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE)
        {
            do
                DeleteFileW((mPath + L"\\" + entry.cFileName).c_str());
            while (FindNextFileW(find, &entry));
            FindClose(find);
        }
        RemoveDirectoryW(mPath.c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& Path() const { return mPath; }
    NB::String File(const wchar_t* name) const { return NB::String((mPath + L"\\" + name).c_str()); }

    void WriteBytes(const wchar_t* name, const std::string& bytes) const
    {
        FILE* file = _wfopen(File(name).GetData(), L"wb");
        if (file == nullptr)
            return;
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    void WriteUtf8(const wchar_t* name, const std::string& text) const { WriteBytes(name, text); }
    // Little-endian UTF-16 with its byte-order mark; text is given as UTF-8.
    void WriteUtf16(const wchar_t* name, const std::string& text) const
    {
        WriteBytes(name, Utf16WithMark(text));
    }

    static std::string Utf16WithMark(const std::string& utf8)
    {
        const NB::String wide(utf8.c_str());
        std::string bytes = "\xFF\xFE";
        for (int i = 0; i < wide.GetLength(); ++i)
        {
            const unsigned unit = static_cast<unsigned>(wide[i]);
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    }

private:
    std::wstring mPath;
};

inline std::string Narrow(const NB::String& text) { return text.ToUtf8().GetData(); }

// The child template of that name, or null (also under a null parent).
inline NB::RCPtr<NB::LControlDescriptor> Child(const NB::RCPtr<NB::LControlDescriptor>& parent,
                                               const NB::String& name)
{
    if (!parent)
        return nullptr;
    const NB::RCPtrArray<NB::LControlDescriptor>& children = parent->GetSubControls();
    for (int i = 0; i < children.GetCount(); ++i)
        if (children[i]->GetName() == name)
            return children[i];
    return nullptr;
}

} // namespace NBTest
