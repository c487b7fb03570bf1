/*
 * Builds a SkinCatalog from a stream of XML events: each start tag, end tag and piece of text goes
 * to a rule, and the rules share a small cursor of current look, look list, control descriptor and
 * create-parameter table. References by name are resolved at once against what the catalog already
 * holds, so colorizers must come before the parts that use them, parts before looks, and looks
 * before look lists. A rule whose needed attributes or references are missing mostly returns
 * without adding anything; a SubControl without Class or Name throws instead. Font data read from
 * a SubControl waits in pending fields until the Skin inside it is reached.
 */
#include "NBFramework/ControlBase/SkinDocumentReader.h"

#include "NBFramework/ObjectBase/Exception.h"

namespace NB
{

namespace
{

// True when every named attribute is present.
bool HasAll(const LXmlAttributes& attributes, std::initializer_list<const wchar_t*> names)
{
    // Stops at the first missing name. Callers rely on a true result to dereference Find() without
    // a null check of their own.
    for (const wchar_t* name : names)
        if (!attributes.Has(name))
            return false;
    return true;
}

struct KeywordValue
{
    const wchar_t* keyword;
    int32_t value;
};

// The keyword's value, or fallback for any other text.
template <size_t N>
int32_t KeywordToValue(const KeywordValue (&table)[N], const String& text, int32_t fallback)
{
    // A linear search that ends at the first match. With kResizeTypes, "Center" gives kCenter,
    // while "Stretch" or a misspelt word is not in the table and gives the caller's fallback.
    for (const KeywordValue& entry : table)
        if (text == entry.keyword)
            return entry.value;
    return fallback;
}

// Solid fill has no entry: StartColorizer passes it as the fallback, so an unknown ColorType
// becomes a plain colour instead of dropping the colorizer.
const KeywordValue kColorTypes[] = {
    {L"LinearGradient", LColorizer::kLinearGradient},
    {L"RadialGradient", LColorizer::kRadialGradient},
};

const KeywordValue kResizeTypes[] = {
    {L"Tile", LVisualPartDescriptor::kTile},
    {L"Center", LVisualPartDescriptor::kCenter},
};

// The four offsets of a docked part, with their bits in the offset mask.
struct OffsetAttribute
{
    const wchar_t* name;
    uint32_t bit;
    // A pointer to member lets one loop fill all four fields; name, bit and field of a row must
    // describe the same side.
    int32_t LDockedPart::Docking::*field;
};

const OffsetAttribute kOffsets[] = {
    {L"OffsetLeft", LDockedPart::kOffsetLeft, &LDockedPart::Docking::left},
    {L"OffsetTop", LDockedPart::kOffsetTop, &LDockedPart::Docking::top},
    {L"OffsetRight", LDockedPart::kOffsetRight, &LDockedPart::Docking::right},
    {L"OffsetBottom", LDockedPart::kOffsetBottom, &LDockedPart::Docking::bottom},
};

// Reads the offsets that are present into docking, setting their bits.
void ReadOffsets(const LXmlAttributes& attributes, LDockedPart::Docking& docking)
{
    // The mask records which offsets were given, so an explicit 0 differs from a missing one. With
    // OffsetLeft and OffsetBottom alone, the mask gains kOffsetLeft | kOffsetBottom and the other
    // two bits stay as they were.
    for (const OffsetAttribute& offset : kOffsets)
        if (attributes.GetHexInt(offset.name, docking.*offset.field))
            docking.offsetMask |= offset.bit;
}

// An image rectangle from the three attributes, or an empty reference when any is missing.
ImageReference ReadImage(const LXmlAttributes& attributes, const String& path, const wchar_t* xName,
                         const wchar_t* yName, int32_t width, int32_t height)
{
    ImageReference image;
    // A fresh reference is returned on failure because image.x may already be filled when the y
    // attribute turns out to be missing. Callers recognise the failure by the empty path.
    if (path.IsEmpty() || !attributes.GetHexInt(xName, image.x) || !attributes.GetHexInt(yName, image.y))
        return ImageReference();
    image.path = path;
    image.width = width;
    image.height = height;
    return image;
}

} // namespace

// Element names are matched without regard to nesting, so a rule that depends on its surroundings
// must test the cursor itself. Look is such a case: it defines a look inside Looks and fills a
// list entry elsewhere. The names are distinct, so the order of rows does not affect the result.
const LSkinDocumentReader::StartRuleEntry LSkinDocumentReader::kStartRules[] = {
    {L"Application", &LSkinDocumentReader::StartApplication},
    {L"Colorizer", &LSkinDocumentReader::StartColorizer},
    {L"Part", &LSkinDocumentReader::StartPart},
    {L"Looks", &LSkinDocumentReader::StartLooks},
    {L"Look", &LSkinDocumentReader::StartLook},
    {L"ClientPart", &LSkinDocumentReader::StartClientPart},
    {L"NonClientPart", &LSkinDocumentReader::StartNonClientPart},
    {L"TextProperties", &LSkinDocumentReader::StartTextProperties},
    {L"LookLists", &LSkinDocumentReader::StartLookLists},
    {L"LookList", &LSkinDocumentReader::StartLookList},
    {L"Skin", &LSkinDocumentReader::StartSkin},
    {L"FontLocale", &LSkinDocumentReader::StartFontLocale},
    {L"FontXLat", &LSkinDocumentReader::StartFontXLat},
    {L"SubControl", &LSkinDocumentReader::StartSubControl},
    {L"CreateParamList", &LSkinDocumentReader::StartCreateParamList},
    {L"CreateParam", &LSkinDocumentReader::StartCreateParam},
};

// Lists the elements whose end changes the cursor. Look and LookList are not among them: the
// current look and the current list stay set until a later start tag replaces them.
const LSkinDocumentReader::EndRuleEntry LSkinDocumentReader::kEndRules[] = {
    {L"Looks", &LSkinDocumentReader::EndLooks},
    {L"SubControl", &LSkinDocumentReader::EndSubControl},
    {L"Skin", &LSkinDocumentReader::EndSkin},
    {L"CreateParamList", &LSkinDocumentReader::EndCreateParamList},
    {L"CreateParam", &LSkinDocumentReader::EndCreateParam},
};

// File names are appended to basePath with no separator between, so it must already end with one
// if it names a folder. languageId decides which FontXLat elements take effect.
LSkinDocumentReader::LSkinDocumentReader(SkinCatalog& catalog, const String& basePath, int32_t languageId)
    : mCatalog(catalog), mBasePath(basePath), mLanguageId(languageId)
{
}

void LSkinDocumentReader::OnStartElement(const String& name, const LXmlAttributes& attributes)
{
    // An element with no rule is passed over, but its children still arrive here as events of
    // their own and are handled normally.
    for (const StartRuleEntry& entry : kStartRules)
    {
        if (name == entry.element)
        {
            (this->*entry.rule)(attributes);
            return;
        }
    }
}

void LSkinDocumentReader::OnEndElement(const String& name)
{
    for (const EndRuleEntry& entry : kEndRules)
    {
        if (name == entry.element)
        {
            (this->*entry.rule)();
            return;
        }
    }
}

void LSkinDocumentReader::OnCharacterData(const String& text)
{
    // Text between elements, such as indentation, also arrives here and must not reach the table.
    // A CreateParam for which no text arrives stores nothing, so an earlier value of its ID stays.
    if (!mInCreateParam || !mCurrentCreateParams)
        return;
    // The parser splits a value at line breaks and character references: the first piece
    // replaces an earlier value of the same ID, the rest join it.
    if (mFirstCreateParamPiece)
        mCurrentCreateParams->SetString(mCurrentId, text);
    else
        mCurrentCreateParams->AppendString(mCurrentId, text);
    // Cleared after the first piece, so a value delivered as "a", "&", "b" is set to "a" and then
    // extended to "a&b". Left true, the last piece alone would survive.
    mFirstCreateParamPiece = false;
}

// --- Resource definitions -------------------------------------------------------------------

void LSkinDocumentReader::StartApplication(const LXmlAttributes& attributes)
{
    String name;
    attributes.GetText(L"Name", name);
    // Root descriptors take this name when their Skin starts, so an Application element that comes
    // later does not change roots already made.
    mCatalog.applicationName = name;
}

void LSkinDocumentReader::StartColorizer(const LXmlAttributes& attributes)
{
    if (!HasAll(attributes, {L"Name", L"ColorType", L"Color"}))
        return;
    const String& name = *attributes.Find(L"Name");
    int32_t type = KeywordToValue(kColorTypes, *attributes.Find(L"ColorType"), LColorizer::kSolidFill);
    const Color color = LXmlAttributes::ReadColor(*attributes.Find(L"Color"));
    Color endColor;
    float startX = 0, startY = 0, endX = 0, endY = 0;
    if (type != LColorizer::kSolidFill)
    {
        // Each attribute that is read adds one to the count. If GradientEndY alone is missing the
        // count is 4, and the colorizer falls back to a solid fill.
        int present = attributes.GetColor(L"GradientEndColor", endColor);
        present += attributes.GetReal(L"GradientStartX", startX);
        present += attributes.GetReal(L"GradientStartY", startY);
        present += attributes.GetReal(L"GradientEndX", endX);
        present += attributes.GetReal(L"GradientEndY", endY);
        // A gradient needs all five; without them it is a solid fill of Color.
        if (present != 5)
        {
            type = LColorizer::kSolidFill;
            // The end colour may have been read before another attribute proved missing, so it is
            // put back to its default.
            endColor = Color();
        }
    }
    SkinCatalog::Add(mCatalog.colorizers, name,
                     LColorizer::Create(name, type, color, endColor, startX, startY, endX, endY));
}

void LSkinDocumentReader::StartPart(const LXmlAttributes& attributes)
{
    if (!HasAll(attributes, {L"Name", L"Width", L"Height", L"ResizeType"}))
        return;
    const String& name = *attributes.Find(L"Name");
    int32_t width = 0, height = 0;
    attributes.GetHexInt(L"Width", width);
    attributes.GetHexInt(L"Height", height);
    const int32_t resizeType =
        KeywordToValue(kResizeTypes, *attributes.Find(L"ResizeType"), LVisualPartDescriptor::kStretch);

    String imageFile;
    attributes.GetText(L"ImageFile", imageFile);
    // The empty test comes before the join: basePath alone would be a non-empty path, and
    // ReadImage would take it for an image file.
    const ImageReference image =
        ReadImage(attributes, imageFile.IsEmpty() ? String() : mBasePath + imageFile.ToLower(), L"ImageLocX",
                  L"ImageLocY", width, height);
    String colorizerName;
    RCPtr<LColorizer> colorizer;
    if (attributes.GetText(L"ColorizerName", colorizerName))
        colorizer = SkinCatalog::Find(mCatalog.colorizers, colorizerName);
    // A part needs something to draw. An ImageFile without both locations counts as no image, so
    // such a part survives only if its colorizer was found.
    if (image.path.IsEmpty() && !colorizer)
        return;

    float alphaMod = 1.0f;
    attributes.GetReal(L"ColorizerAlphaMod", alphaMod);
    String maskFile;
    ImageReference mask;
    // The mask has its own location but shares the part's width and height. An incomplete mask
    // leaves an empty reference and does not stop the part from being made.
    if (attributes.GetText(L"ColorizerMaskFile", maskFile))
        mask = ReadImage(attributes, maskFile.IsEmpty() ? String() : mBasePath + maskFile, L"MaskLocX",
                         L"MaskLocY", width, height);

    // An image takes precedence, with the colorizer passed along even when it is null. Width and
    // height are not passed separately there because ReadImage has stored them in the image.
    RCPtr<LVisualPartDescriptor> part =
        image.path.IsEmpty()
            ? LVisualPartDescriptor::CreateWithColorizer(name, width, height, resizeType, colorizer, alphaMod,
                                                         mask)
            : LVisualPartDescriptor::CreateWithImage(name, image, resizeType, colorizer, alphaMod, mask);
    SkinCatalog::Add(mCatalog.parts, name, part);
}

// The flag tells StartLook which of the two meanings of a Look element applies until EndLooks
// clears it.
void LSkinDocumentReader::StartLooks(const LXmlAttributes&) { mInLooks = true; }

void LSkinDocumentReader::EndLooks() { mInLooks = false; }

void LSkinDocumentReader::StartLook(const LXmlAttributes& attributes)
{
    if (!mInLooks)
    {
        StartLookInList(attributes);
        return;
    }
    String name;
    if (!attributes.GetText(L"Name", name))
        return;
    // A look whose name is taken still collects its parts; the first of the name stays registered.
    mCurrentLook = LLookDescriptor::Create(name);
    // Registered before its parts are read; the catalog and mCurrentLook share one object, so
    // parts added later show up in the catalog as well.
    if (mCurrentLook)
        SkinCatalog::Add(mCatalog.looks, name, mCurrentLook);
}

void LSkinDocumentReader::StartLookInList(const LXmlAttributes& attributes)
{
    String name, indexText;
    if (!mCurrentLookList || !attributes.GetText(L"Name", name) || !attributes.GetText(L"Index", indexText))
        return;
    // Looks are found by name in the catalog, so one look can fill entries in several lists.
    RCPtr<LLookDescriptor> look = SkinCatalog::Find(mCatalog.looks, name);
    const int32_t index = LXmlAttributes::ReadInt(indexText);
    // An index outside the list has no entry to fill.
    if (!look || index < 0 || index >= mCurrentLookList->GetCount())
        return;
    (*mCurrentLookList)[index] = look;
}

// All four offsets are required here, whereas a non-client part may give any subset of them. An
// unknown part name leaves the look's client part untouched.
void LSkinDocumentReader::StartClientPart(const LXmlAttributes& attributes)
{
    if (!mCurrentLook ||
        !HasAll(attributes, {L"Name", L"OffsetLeft", L"OffsetTop", L"OffsetRight", L"OffsetBottom"}))
        return;
    RCPtr<LVisualPartDescriptor> part = SkinCatalog::Find(mCatalog.parts, *attributes.Find(L"Name"));
    if (!part)
        return;
    LDockedPart::Docking docking;
    ReadOffsets(attributes, docking);
    mCurrentLook->SetClientPart(LDockedPart::Create(part, docking));
}

void LSkinDocumentReader::StartNonClientPart(const LXmlAttributes& attributes)
{
    String name;
    if (!mCurrentLook || !attributes.GetText(L"Name", name))
        return;
    RCPtr<LVisualPartDescriptor> part = SkinCatalog::Find(mCatalog.parts, name);
    if (!part)
        return;
    LDockedPart::Docking docking;
    ReadOffsets(attributes, docking);
    // The size is optional: these two have no bit in the offset mask, unlike the four offsets read
    // above.
    attributes.GetHexInt(L"Width", docking.width);
    attributes.GetHexInt(L"Height", docking.height);
    mCurrentLook->AddNonClientPart(LDockedPart::Create(part, docking));
}

void LSkinDocumentReader::StartTextProperties(const LXmlAttributes& attributes)
{
    // All or nothing: with one of the eleven attributes missing, the look keeps the text
    // properties it had, and no mixture of read and default values is stored.
    if (!mCurrentLook ||
        !HasAll(attributes, {L"TextLeftRel", L"TextLeftAbs", L"TextRightRel", L"TextRightAbs", L"TextHAlign",
                             L"TextTopRel", L"TextTopAbs", L"TextBottomRel", L"TextBottomAbs", L"TextVAlign",
                             L"TextForegroundPart"}))
        return;
    LLookDescriptor::TextProperties text;
    attributes.GetReal(L"TextLeftRel", text.leftRel);
    attributes.GetHexInt(L"TextLeftAbs", text.leftAbs);
    attributes.GetReal(L"TextRightRel", text.rightRel);
    attributes.GetHexInt(L"TextRightAbs", text.rightAbs);
    attributes.GetReal(L"TextHAlign", text.hAlign);
    attributes.GetReal(L"TextTopRel", text.topRel);
    attributes.GetHexInt(L"TextTopAbs", text.topAbs);
    attributes.GetReal(L"TextBottomRel", text.bottomRel);
    attributes.GetHexInt(L"TextBottomAbs", text.bottomAbs);
    attributes.GetReal(L"TextVAlign", text.vAlign);
    // The foreground part is not checked: a name the catalog lacks passes a null part, and the
    // text properties are still set.
    mCurrentLook->SetTextProperties(
        text, SkinCatalog::Find(mCatalog.parts, *attributes.Find(L"TextForegroundPart")));
}

// With no current descriptor, the lists that follow are entered in the catalog without being
// attached to a control's skin.
void LSkinDocumentReader::StartLookLists(const LXmlAttributes&) { mCurrentDescriptor = nullptr; }

void LSkinDocumentReader::StartLookList(const LXmlAttributes& attributes)
{
    String name;
    int32_t count = 0;
    if (!attributes.GetText(L"Name", name) || !attributes.GetHexInt(L"NumLooks", count))
        return;
    RCPtr<LLookList> list = SkinCatalog::Find(mCatalog.lookLists, name);
    // A list defined again keeps its first entries: the Looks that follow are not read.
    mCurrentLookList = list ? RCPtr<LLookList>() : CreateLookList(count);
    if (!list)
    {
        list = mCurrentLookList;
        SkinCatalog::Add(mCatalog.lookLists, name, list);
    }
    // A list written inside a control's Skin is attached to that skin as well as registered. When
    // the name was already taken, the control gets the first list of that name, not the one being
    // read.
    if (mCurrentDescriptor != nullptr && mCurrentDescriptor->GetSkin())
        mCurrentDescriptor->GetSkin()->SetLookList(list);
}

// --- Control templates -----------------------------------------------------------------------

void LSkinDocumentReader::StartSkin(const LXmlAttributes& attributes)
{
    String name;
    if (!attributes.GetText(L"Name", name))
        return;
    RCPtr<LSkinDescriptor> skin = LSkinDescriptor::Create(name);
    // No current descriptor means a top-level skin, which opens a new control tree. Otherwise the
    // element is the skin of the control being read.
    if (mCurrentDescriptor == nullptr)
    {
        StartTopLevelSkin(skin, attributes);
    }
    else
    {
        // The font comes from the attributes of the enclosing SubControl, not from this element. A
        // control's Skin must therefore precede its nested SubControls, which overwrite the
        // pending fields.
        skin->SetFont(SubstituteFont(mPendingFontName), mPendingFontSize, mPendingFontStyle,
                      mPendingFontInheritsFromParent, mPendingFontSizeIsRelative);
        String lookList;
        if (attributes.GetText(L"LookList", lookList))
            skin->SetLookList(SkinCatalog::Find(mCatalog.lookLists, lookList));
    }
    // StartTopLevelSkin has made the new root current by now, so this line serves both branches.
    mCurrentDescriptor->SetSkin(skin);
}

void LSkinDocumentReader::StartTopLevelSkin(const RCPtr<LSkinDescriptor>& skin,
                                            const LXmlAttributes& attributes)
{
    mCurrentRoot =
        LControlDescriptor::Create(LControlDescriptor::kRootClass, mCatalog.applicationName, nullptr);
    mCatalog.skinRoots.push_back(mCurrentRoot);
    mCurrentDescriptor = mCurrentRoot.Get();
    String fontName;
    float fontSize = LSkinDescriptor::kNoFontSize;
    int32_t fontStyle = LSkinDescriptor::kNoFontStyle;
    attributes.GetText(L"FontName", fontName);
    attributes.GetReal(L"FontSize", fontSize);
    attributes.GetHexInt(L"FontStyle", fontStyle);
    // The name is stored untranslated, because the substitutions belonging to this skin have not
    // been read yet; StartFontXLat corrects it when a match turns up.
    skin->SetFont(fontName, fontSize, fontStyle, false, false);
    // Substitutions belong to one top-level skin, so those of the previous skin must not reach
    // this one.
    mFontSubstitutions.clear();
}

void LSkinDocumentReader::EndSkin()
{
    // Skin elements of controls end here too. At that point the current descriptor is the control,
    // not the root, so the tree stays open until the top-level Skin itself ends.
    if (mCurrentDescriptor != nullptr && mCurrentDescriptor == mCurrentRoot.Get())
        mCurrentDescriptor = nullptr;
}

String LSkinDocumentReader::SubstituteFont(const String& name) const
{
    // One lookup, with no chaining: given A to B and B to C, the name A yields B. A name without
    // an entry is returned as it is.
    const auto found = mFontSubstitutions.find(name);
    return found == mFontSubstitutions.end() ? name : found->second;
}

void LSkinDocumentReader::StartFontLocale(const LXmlAttributes& attributes)
{
    attributes.GetHexInt(L"LCID", mFontLocale);
}

void LSkinDocumentReader::StartFontXLat(const LXmlAttributes& attributes)
{
    // Applies while the last LCID read equals the reader's language; entries for other locales are
    // ignored.
    if (mFontLocale != mLanguageId)
        return;
    String name, substitute;
    attributes.GetText(L"Name", name);
    attributes.GetText(L"XLat", substitute);
    // The first substitute for a name stays. Control fonts are translated when their Skin starts,
    // so an entry has to precede the controls it is meant for.
    mFontSubstitutions.emplace(name, substitute);
    if (!mCurrentRoot || !mCurrentRoot->GetSkin())
        return;
    const RCPtr<LSkinDescriptor>& rootSkin = mCurrentRoot->GetSkin();
    if (rootSkin->GetFontName() == name)
        rootSkin->SetFontName(substitute);
}

void LSkinDocumentReader::StartSubControl(const LXmlAttributes& attributes)
{
    String className, name;
    if (!attributes.GetText(L"Class", className) || !attributes.GetText(L"Name", name))
        NB_THROW_RUNTIME("Bad Subcontrol Element");
    // Happens outside an open skin, for instance after a top-level Skin without a Name. The count
    // lets EndSubControl match the end tags of skipped elements without moving the cursor.
    if (mCurrentDescriptor == nullptr)
    {
        ++mSkippedSubControls;
        return;
    }
    RCPtr<LControlDescriptor> descriptor = LControlDescriptor::Create(className, name, mCurrentDescriptor);
    mCurrentDescriptor->AddSubControl(descriptor);
    // Asked of the parent, so it must be read before the cursor moves to the new control.
    const bool topLevel = mCurrentDescriptor->IsSkinRoot();
    mCurrentDescriptor = descriptor.Get();

    RCPtr<LLayoutDescriptor> layout = LLayoutDescriptor::Create();
    layout->ReadSkinAttributes(attributes, topLevel);
    descriptor->SetLayout(layout);

    // Reset for each control, so that one without font attributes does not take over those of the
    // control read before it.
    mPendingFontInheritsFromParent = false;
    mPendingFontSizeIsRelative = false;
    mPendingFontName = String();
    mPendingFontSize = LSkinDescriptor::kNoFontSize;
    mPendingFontStyle = LSkinDescriptor::kNoFontStyle;
    attributes.GetBool(L"FontInheritsFromParent", mPendingFontInheritsFromParent);
    attributes.GetText(L"FontName", mPendingFontName);
    attributes.GetHexInt(L"FontStyle", mPendingFontStyle);
    // A relative size without a size means nothing.
    if (attributes.GetReal(L"FontSize", mPendingFontSize))
        attributes.GetBool(L"FontSizeIsRelative", mPendingFontSizeIsRelative);
}

void LSkinDocumentReader::EndSubControl()
{
    // Two nested skipped elements bring the count to 2, and their end tags take it back to 1 and
    // then 0.
    if (mSkippedSubControls > 0)
    {
        --mSkippedSubControls;
        return;
    }
    if (mCurrentDescriptor == nullptr)
        return;
    // Sorting waits for the end tag because by then the direct children have been added and their
    // layouts set. Moving to the parent afterwards makes the next SubControl a sibling.
    mCurrentDescriptor->SortSubControlsByLayoutOrder();
    mCurrentDescriptor = mCurrentDescriptor->GetParent();
}

void LSkinDocumentReader::StartCreateParamList(const LXmlAttributes&)
{
    // A new table for each list keeps the parameters of one control from being added to those of
    // another.
    mCurrentCreateParams = LStringTable::Create();
}

void LSkinDocumentReader::EndCreateParamList()
{
    // The table is attached once its values are complete. Without a current control it is not
    // attached to anything.
    if (mCurrentDescriptor != nullptr)
        mCurrentDescriptor->SetCreateParams(mCurrentCreateParams);
}

void LSkinDocumentReader::StartCreateParam(const LXmlAttributes& attributes)
{
    // Without an ID the flag stays false, so the element's text is ignored.
    if (!attributes.GetText(L"ID", mCurrentId))
        return;
    mInCreateParam = true;
    mFirstCreateParamPiece = true;
}

// Ends collection; otherwise the whitespace before the next element would be appended to this
// value.
void LSkinDocumentReader::EndCreateParam() { mInCreateParam = false; }

} // namespace NB
