#pragma once
// NB::LSkinDocumentReader: the rules that turn a skin document's elements into descriptors: the
// resource definitions (Colorizers, Parts, Looks, LookLists) and the control templates (Skins,
// Skin, FontLocale, FontXLat, SubControl, CreateParamList, CreateParam). Everything it makes goes
// into the catalog it was given.
//
// Names are resolved as they are read, so a name defined later in the document counts as absent.
// Elements that miss a required attribute, name something undefined or are not of this vocabulary
// are skipped; a SubControl without Class or Name throws (the reader turns that into a failed
// load). One reader serves one document.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/SkinCatalog.h"
#include "NBFramework/ControlBase/XmlReader.h"

#include <map>

namespace NB
{

class LSkinDocumentReader : public IXmlContentHandler
{
public:
    // basePath prefixes image and mask names ("::" for resources); languageId selects the FontXLat
    // entries that apply.
    LSkinDocumentReader(SkinCatalog& catalog, const String& basePath, int32_t languageId);

    void OnStartElement(const String& name, const LXmlAttributes& attributes) override;
    void OnEndElement(const String& name) override;
    void OnCharacterData(const String& text) override;

private:
    using StartRule = void (LSkinDocumentReader::*)(const LXmlAttributes&);
    using EndRule = void (LSkinDocumentReader::*)();
    struct StartRuleEntry
    {
        const wchar_t* element;
        StartRule rule;
    };
    struct EndRuleEntry
    {
        const wchar_t* element;
        EndRule rule;
    };
    static const StartRuleEntry kStartRules[];
    static const EndRuleEntry kEndRules[];

    // Resource definitions.
    void StartApplication(const LXmlAttributes& attributes);
    void StartColorizer(const LXmlAttributes& attributes);
    void StartPart(const LXmlAttributes& attributes);
    void StartLooks(const LXmlAttributes& attributes);
    void StartLook(const LXmlAttributes& attributes);
    void StartClientPart(const LXmlAttributes& attributes);
    void StartNonClientPart(const LXmlAttributes& attributes);
    void StartTextProperties(const LXmlAttributes& attributes);
    void StartLookLists(const LXmlAttributes& attributes);
    void StartLookList(const LXmlAttributes& attributes);
    void EndLooks();

    // Control templates.
    void StartSkin(const LXmlAttributes& attributes);
    void StartFontLocale(const LXmlAttributes& attributes);
    void StartFontXLat(const LXmlAttributes& attributes);
    void StartSubControl(const LXmlAttributes& attributes);
    void StartCreateParamList(const LXmlAttributes& attributes);
    void StartCreateParam(const LXmlAttributes& attributes);
    void EndSkin();
    void EndSubControl();
    void EndCreateParamList();
    void EndCreateParam();

    void StartLookInList(const LXmlAttributes& attributes);
    void StartTopLevelSkin(const RCPtr<LSkinDescriptor>& skin, const LXmlAttributes& attributes);
    String SubstituteFont(const String& name) const;

    SkinCatalog& mCatalog;
    const String mBasePath;
    const int32_t mLanguageId;

    RCPtr<LControlDescriptor> mCurrentRoot;
    // Not counted: the tree holds every open descriptor.
    LControlDescriptor* mCurrentDescriptor = nullptr;
    // SubControls being skipped (outside any Skin), so their ends do not close an open one.
    int mSkippedSubControls = 0;
    bool mInLooks = false;
    RCPtr<LLookDescriptor> mCurrentLook;
    RCPtr<LLookList> mCurrentLookList;
    RCPtr<LStringTable> mCurrentCreateParams;
    bool mInCreateParam = false;
    bool mFirstCreateParamPiece = false;
    String mCurrentId;

    // The font attributes of the last SubControl, taken by its nested Skin.
    String mPendingFontName;
    float mPendingFontSize = LSkinDescriptor::kNoFontSize;
    int32_t mPendingFontStyle = LSkinDescriptor::kNoFontStyle;
    bool mPendingFontInheritsFromParent = false;
    bool mPendingFontSizeIsRelative = false;

    std::map<String, String> mFontSubstitutions;
    // No FontLocale read yet: no FontXLat applies.
    int32_t mFontLocale = -1;
};

} // namespace NB
