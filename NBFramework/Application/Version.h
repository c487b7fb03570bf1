#pragma once
// NB::Version: the version-information block of a module (the program's own VERSIONINFO resource),
// read whole at construction, and its string values in the translation that suits the user.
//
// The block is read by the module's file name alone, so the system's library search finds the file:
// for the program that is its own folder first.
//
// Threads: any thread; one object is not shared between threads.

#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>
#include <vector>

#include <windows.h>

namespace NB
{

class Version
{
public:
    // Reads the block of module (null: the program). Throws a runtime error naming the step that
    // failed (codes 900 to 903, see Version.cpp) and bad_alloc when the block can't be held.
    explicit Version(HMODULE module);

    // The value of the key in the chosen translation; empty when the key is missing.
    String GetString(const wchar_t* key) const;
    String GetCompanyName() const { return GetString(L"CompanyName"); }
    String GetProductName() const { return GetString(L"ProductName"); }
    String GetProductVersion() const { return GetString(L"ProductVersion"); }
    String GetLegalCopyright() const { return GetString(L"LegalCopyright"); }

    // One language/code-page pair of the block's translation table.
    struct Translation
    {
        WORD mLanguage = 0;
        WORD mCodePage = 0;
    };
    // The translation the strings are read in: the first whose primary language is the user's, else
    // the system's, else English, else the first. Empty input gives the empty pair.
    static Translation ChooseTranslation(const std::vector<Translation>& translations, LANGID userLanguage,
                                         LANGID systemLanguage);

private:
    std::vector<uint8_t> mData;
    Translation mTranslation;
};

} // namespace NB
