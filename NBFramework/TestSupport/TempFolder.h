#pragma once
// A fresh folder under the temporary folder for one test, removed with everything in it afterwards,
// and small helpers to fill and read it. Its name holds characters outside ASCII, so every test that
// uses it also exercises wide paths.
//
// Threads: one test thread at a time.

#include <string>

namespace NBTest
{

// The whole content of a file, read by the system's own calls; empty when it cannot be opened.
std::string ReadWholeFile(const std::wstring& path);

// Removes a file, or a folder with everything in it; nothing when the path is not there.
void RemoveTree(const std::wstring& path);

class TempFolder
{
public:
    // tag goes into the folder's name, so a folder left behind by a crashed run says whose it is.
    explicit TempFolder(const wchar_t* tag);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // False when the folder could not be made.
    bool IsMade() const { return mMade; }
    // The folder's full path, without a trailing backslash.
    const std::wstring& Path() const { return mPath; }
    // path + "\" + relative
    std::wstring PathOf(const std::wstring& relative) const { return mPath + L"\\" + relative; }

    // Makes folder\relative with its missing parents; true when it is there afterwards.
    bool MakeFolder(const std::wstring& relative) const;
    // Writes bytes to folder\relative, making its missing folders; true when all were written.
    bool WriteFile(const std::wstring& relative, const std::string& bytes = std::string()) const;
    std::string ReadFile(const std::wstring& relative) const { return ReadWholeFile(PathOf(relative)); }
    bool Exists(const std::wstring& relative) const;
    bool Rename(const std::wstring& from, const std::wstring& to) const;

private:
    std::wstring mPath;
    bool mMade = false;
};

} // namespace NBTest
