#pragma once
// NB::LFreetypeLibrary: the process-wide FreeType state that every FreeType font renderer shares:
// the library, the cache manager (8 faces, 16 sizes, 4 MiB) and the font-file catalogue. Acquire
// hands out the one instance, made (catalogue built, FreeType started) when there is none; the last
// release frees the manager, the library and the catalogue. A renderer made while another lives
// shares its state: the catalogue is not rebuilt under faces that are open.
//
// Face ids of the cache manager are the catalogue's file ids (plus one, so no face id is null); the
// face requester opens the catalogue's file for an id with the face's own index in a collection.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"

#include <cstdint>

// FreeType's handles, without its headers.
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FTC_ManagerRec_* FTC_Manager;
typedef struct FT_SizeRec_* FT_Size;

namespace NB
{

class LFont;

class LFreetypeLibrary : public virtual LRefCountedObject
{
public:
    // Cache manager limits.
    static constexpr unsigned kMaxFaces = 8;
    static constexpr unsigned kMaxSizes = 16;
    static constexpr unsigned long kMaxBytes = 4194304;
    // Resolution faces are sized at.
    static constexpr unsigned kDotsPerInch = 96;
    // Largest point size a face is sized to.
    static constexpr float kMaxPoints = 16384.0f;

    // The shared state, made when no renderer holds it.
    static RCPtr<LFreetypeLibrary> Acquire();
    // True while some renderer holds the shared state.
    static bool IsAlive();

    ~LFreetypeLibrary() override;

    // False when FreeType failed to start (no library or no manager).
    bool IsReady() const { return mLibrary != nullptr && mManager != nullptr; }
    // The face of font's file sized to the font (points x 64, truncated, at 96 dpi); null when it
    // can't be sized. Throws the catalogue's runtime error when no family fits the font.
    FT_Size LookupSize(const ConstRCPtr<LFont>& font);

private:
    LFreetypeLibrary();

    FT_Library mLibrary = nullptr;
    FTC_Manager mManager = nullptr;
};

} // namespace NB
