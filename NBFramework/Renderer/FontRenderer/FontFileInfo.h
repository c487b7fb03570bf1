#pragma once
// NB::LFontFileInfo: the font-file catalogue. FreeType opens fonts by file while the framework names
// them by family, size and style (LFont); the catalogue scans the system's fonts folder once, reads
// the family and style names out of every TrueType file and collection (FontNameReader.h), and
// records for each family the file, and the face within it, of its regular, bold, italic and
// bold-italic face. A map from LFont to catalogue entry gives every font a file id:
// catalogue index * 4 + style slot (0 regular, 1 bold, 2 italic, 3 bold italic).
//
// Family names match without regard to case, as LFont's face names do. A style without a file of its
// own takes the first one found in its fallback order, which is then stored as its own.
//
// The catalogue and the map are process-wide; LFreetypeLibrary builds them with the first FreeType
// font renderer and empties them with the last.
//
// Threads: UI thread only; no lock.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>

namespace NB
{

class LFont;

class LFontFileInfo : public virtual LRefCountedObject
{
public:
    // Style slots.
    enum Style
    {
        kRegular = 0,
        kBold = 1,
        kItalic = 2,
        kBoldItalic = 3,
        kStyleCount = 4,
    };

    // One face: its file and its index within the file (0 for a plain font file).
    struct FaceFile
    {
        String mPath;
        int32_t mFaceIndex = 0;
    };

    // Gives the face name of the application's system font, the fallback for families that are not
    // installed; empty when there is none.
    using SystemFaceSource = String (*)();

    // Empties the catalogue and the map and scans the system's fonts folder. 0; E_FAIL when the
    // folder can't be found (the catalogue stays empty).
    static HRESULT BuildCatalogue();
    // The same over folder: every "*.ttf" file, then every "*.ttc" file. 0.
    static HRESULT BuildCatalogueFromFolder(const String& folder);
    // Adds the faces one font file names (unreadable and nameless files add nothing). The count of
    // faces recorded.
    static int AddFontFile(const String& path);
    // Empties the catalogue and the map.
    static void ClearCatalogue();

    // The file id for font. Throws the runtime error when neither the font's family nor the system
    // font's family is in the catalogue.
    static int32_t GetFileID(const ConstRCPtr<LFont>& font);
    // The face of a file id; an empty path (index 0) for a negative id or one past the catalogue.
    static FaceFile GetFaceFile(int32_t fileID);
    static String GetFilePath(int32_t fileID) { return GetFaceFile(fileID).mPath; }
    // Sets the system-font source (null for none) and returns the previous one.
    static SystemFaceSource SetSystemFaceSource(SystemFaceSource source);

    // The catalogue, in scan order.
    static int GetCount();
    static RCPtr<LFontFileInfo> GetAt(int index);
    // The entry of a family (any letter case), searching from the last; null when absent.
    static RCPtr<LFontFileInfo> Find(const String& family);

    const String& GetName() const { return mName; }
    const FaceFile& GetFace(int style) const { return mFaces[style]; }
    int32_t GetIndex() const { return mIndex; }

    // The slot a font style uses: styles outside 0..3 use the regular slot.
    static int GetStyleSlot(int32_t style);
    // The slot a file's subfamily name (lower case) fills: "bold", "italic", "bold italic", else
    // regular.
    static int GetSlotOfSubfamily(const String& subfamily);

private:
    LFontFileInfo(const String& name, int32_t index);
    // The style's face, or the first of its fallbacks with a file, stored as the style's own.
    const FaceFile& ChooseFace(int style);

    String mName;
    FaceFile mFaces[kStyleCount];
    int32_t mIndex = 0;
};

} // namespace NB
