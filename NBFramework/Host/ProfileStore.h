#pragma once
// NB::LProfileStore: the application's profile in the registry, under
// HKEY_CURRENT_USER\Software\<company>\<application>\<section>, one value per entry. The main
// window keeps its placement there (binary "WP").
//
// Threads: any; the registry serialises the writes.

#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>
#include <vector>

namespace NB
{

class LProfileStore
{
public:
    LProfileStore(const String& company, const String& application);

    // Stores the bytes as a binary value, creating the keys; false when the registry refused.
    bool WriteBinary(const String& section, const String& entry, const std::vector<uint8_t>& bytes) const;
    // The bytes of a binary value; false (bytes emptied) when the value is absent or not binary.
    bool ReadBinary(const String& section, const String& entry, std::vector<uint8_t>& bytes) const;

    // "Software\<company>\<application>".
    const String& GetKeyPath() const { return mKeyPath; }

private:
    String SectionPath(const String& section) const;

    String mKeyPath;
};

} // namespace NB
