/*
 * Keeps one FreeType library and cache manager for the process and looks up sized faces in them.
 * The constructor registers the instance that Acquire hands out, and the destructor clears it.
 * LookupSize turns a font into a catalogue file id, and the manager calls RequestFace when it has
 * to open that file.
 */
#include "NBFramework/Renderer/FontRenderer/FreetypeLibrary.h"

#include "NBFramework/Renderer/Font.h"
#include "NBFramework/Renderer/FontRenderer/FontFileInfo.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H

namespace NB
{

namespace
{

// The one instance while any renderer holds it; the holders' references keep it alive.
LFreetypeLibrary* sInstance = nullptr;

FTC_FaceID ToFaceID(int32_t fileID)
{
    return reinterpret_cast<FTC_FaceID>(static_cast<intptr_t>(fileID) + 1);
}
int32_t ToFileID(FTC_FaceID faceID) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(faceID) - 1); }

// The cache manager's face requester: the catalogue's file and face for the id.
FT_Error RequestFace(FTC_FaceID faceID, FT_Library library, FT_Pointer, FT_Face* face)
{
    const LFontFileInfo::FaceFile file = LFontFileInfo::GetFaceFile(ToFileID(faceID));
    // The error makes the manager's lookup fail, which LookupSize reports as null.
    if (file.mPath.IsEmpty())
        return FT_Err_Cannot_Open_Resource;
    const StringA path = file.mPath.ToUtf8();
    return FT_New_Face(library, path.GetData(), file.mFaceIndex, face);
}

} // namespace

RCPtr<LFreetypeLibrary> LFreetypeLibrary::Acquire()
{
    if (sInstance != nullptr)
        return RCPtr<LFreetypeLibrary>(sInstance);
    return RCPtr<LFreetypeLibrary>(new LFreetypeLibrary());
}

bool LFreetypeLibrary::IsAlive() { return sInstance != nullptr; }

LFreetypeLibrary::LFreetypeLibrary()
{
    // This plain pointer adds no reference, so it does not keep the instance alive. It is set
    // before FreeType starts, so later renderers share a failed start instead of retrying it.
    sInstance = this;
    LFontFileInfo::BuildCatalogue();
    if (FT_Init_FreeType(&mLibrary) != 0)
    {
        mLibrary = nullptr;
        return;
    }
    if (FTC_Manager_New(mLibrary, kMaxFaces, kMaxSizes, kMaxBytes, &RequestFace, this, &mManager) != 0)
        mManager = nullptr;
}

LFreetypeLibrary::~LFreetypeLibrary()
{
    // The manager goes first because its faces belong to the library.
    if (mManager != nullptr)
        FTC_Manager_Done(mManager);
    if (mLibrary != nullptr)
        FT_Done_FreeType(mLibrary);
    LFontFileInfo::ClearCatalogue();
    if (sInstance == this)
        sInstance = nullptr;
}

FT_Size LFreetypeLibrary::LookupSize(const ConstRCPtr<LFont>& font)
{
    // The size becomes an unsigned 26.6 value; anything else has no face size.
    const float points = font->GetSize();
    // Written as a negated comparison so that a NaN size is refused too.
    if (!IsReady() || !(points > 0) || points > kMaxPoints)
        return nullptr;
    FTC_ScalerRec scaler{};
    scaler.face_id = ToFaceID(LFontFileInfo::GetFileID(font));
    scaler.width = 0;
    // 9 points become 576; pixel = 0 marks the value as points, which at 96 dpi gives 12 pixels.
    scaler.height = static_cast<FT_UInt>(points * 64);
    scaler.pixel = 0;
    scaler.x_res = kDotsPerInch;
    scaler.y_res = kDotsPerInch;
    FT_Size size = nullptr;
    if (FTC_Manager_LookupSize(mManager, &scaler, &size) != 0)
        return nullptr;
    return size;
}

} // namespace NB
