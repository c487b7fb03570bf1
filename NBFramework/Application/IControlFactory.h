#pragma once
// NB::IControlFactory: what the application object asks of the control factory that holds the
// registered control types, the parsed skins with the current skin index, and the string tables.
//
// Threads: UI thread only.

#include "NBFramework/Application/ControlCreator.h"
#include "NBFramework/System/IStringTable.h"

namespace NB
{

// A font description: face, size in points, style bits (1 bold, 2 italic, 4 underline, 8 crossed
// out).
struct FontDescription
{
    String face;
    // In points; the system's font may have a fractional size (11 pixels are 8.25 points).
    float size = 0;
    int style = 0;
};

class IControlFactory : public virtual LRefCountedObject
{
public:
    // Maps a skin Class name to its creator. A null creator names a type whose class this build
    // does not have yet: creating a control of that type fails as for an unknown Class. 0, or a
    // negative result when the pair is refused.
    virtual HRESULT RegisterControlCreateFunction(const wchar_t* typeName, ControlCreateFunction creator) = 0;

    // The number of parsed skins.
    virtual int GetSkinCount() const = 0;
    virtual int GetCurrentSkinIndex() const = 0;
    // index is one of a parsed skin (0 .. count - 1).
    virtual void SetCurrentSkinIndex(int index) = 0;
    // Replaces the face by the current skin's FontName when that is not empty, the size by its
    // FontSize when that is 1 or more, the style by its FontStyle when that is not -1.
    virtual void GetSkinFont(FontDescription& font) const = 0;
    // Builds a window's top control again from the current skin.
    virtual HRESULT ReapplySkin(LControl* topControl) = 0;

    // The string table whose ID is "|" followed by the application name.
    virtual RCPtr<IStringTable> GetApplicationStringTable() const = 0;
};

} // namespace NB
