#pragma once
// The ini files the library has open, by handle, and their trip to and from the disk.
//
// Every change is written through at once: the file's new text goes to a temporary file beside it,
// which then replaces the file in one step, so a reader (or a crash) sees the old settings or the new
// ones, never half of either. A change that cannot be written is undone in memory too, so what the
// program reads always matches the disk. The same path opened twice gives the same handle, so two
// users of one file cannot overwrite each other's changes.
//
// Threads: any; one lock guards the table and every file in it.

#include "Simulator/Pellarnox/IniDocument.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace Pellarnox
{

class IniFileTable
{
public:
    static IniFileTable& Get();

    // Reads the file (a file not there yet is empty settings); handle 0 on failure.
    int32_t Open(const std::string& path, const std::string& settingsVersion, const std::string& productName,
                 int32_t& handle);
    // Writes the file again as it is.
    int32_t Write(int32_t handle);
    // Forgets the handle; writeFirst non-zero writes the file before.
    int32_t Close(int32_t handle, int32_t writeFirst);

    // Runs a read under the lock; kNoSuchFile for an unknown handle.
    int32_t Read(int32_t handle, const std::function<int32_t(const IniDocument&)>& read);
    // Runs a change on a copy of the file's settings under the lock; when it answers kOk the copy is
    // written to disk and, once there, replaces the settings.
    int32_t Change(int32_t handle, const std::function<int32_t(IniDocument&)>& change);

private:
    struct OpenFile
    {
        std::wstring mPath;
        IniDocument mDocument;
    };

    std::mutex mLock;
    std::map<int32_t, OpenFile> mFiles;
    int32_t mLastHandle = 0;
};

} // namespace Pellarnox
