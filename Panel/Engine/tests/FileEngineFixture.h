#pragma once
// The engine's kit and instrument file operations against the stand-in module: an engine fixture with
// a folder of its own for the files, and what the tests compare before and after an operation.

#include "NBFramework/TestSupport/TempFolder.h"
#include "Panel/Engine/tests/EngineTestSupport.h"
#include "Panel/Engine/tests/FileTestModel.h"

#include <windows.h>

#include <string>
#include <vector>

inline bool WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok =
        bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

inline std::vector<uint8_t> ReadBytes(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    uint8_t block[4096];
    DWORD read = 0;
    while (ReadFile(file, block, sizeof block, &read, nullptr) && read > 0)
        bytes.insert(bytes.end(), block, block + read);
    CloseHandle(file);
    return bytes;
}

// The names of the files in a folder (no sub-folders), to show that a save left nothing behind.
inline std::vector<std::wstring> ListFileNames(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

class FileEngineFixture : public EngineTest::EngineFixture
{
protected:
    std::wstring FilePath(const wchar_t* name) const { return mFolder.Path() + L"\\" + name; }

    // An edit through the engine, which must be applied.
    void Set(int32_t id, const NB::Variant& value)
    {
        ASSERT_LE(0, mEngine->SetParamValue(NB::ParamDescriptor(id), value)) << id;
    }
    void SetText(int32_t id, const wchar_t* text) { Set(id, MakeTextValue(NB::String(text))); }
    NB::String ReadText(int32_t id) { return GetTextOfValue(Read(id)); }

    // The model's values of a range of ids, and the module's.
    std::vector<NB::Variant> ModelValues(int32_t first, int32_t count)
    {
        std::vector<NB::Variant> values;
        for (int32_t id = first; id < first + count; ++id)
            values.push_back(Read(id));
        return values;
    }

    void Unplug()
    {
        mSimulator.Unplug();
        ASSERT_TRUE(WaitForState(LRootModuleEngine::DeviceConnectionState::NotConnected));
    }

    // True when an edit made now is announced: the suppress flag is not left set.
    bool EditsAreAnnounced(int32_t id, const NB::Variant& value)
    {
        mRecorder->Drain();
        mRecorder->Clear();
        if (mEngine->SetParamValue(NB::ParamDescriptor(id), value) < 0)
            return false;
        mRecorder->Drain();
        return mRecorder->Announced(id, value);
    }

    NBTest::TempFolder mFolder{L"files"};
};
