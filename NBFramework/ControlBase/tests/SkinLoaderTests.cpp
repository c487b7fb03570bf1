/*
 * Feeds skin XML to a control factory and checks the catalog of colorizers, parts, looks and look
 * lists, as well as the tree of control templates that results. Most tests wrap a fragment in the
 * document frame with SkinDocument and load it from memory through Load or Loaded; the later ones
 * read resources, files and missing sources. Together they fix the loader's rules: names resolve
 * while the document is being read, the first definition of a name stays, incomplete resources are
 * skipped, and a failed load changes nothing. Each test creates its own factories, so no catalog
 * carries over between them.
 */
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/XmlAttributes.h"
#include "NBFramework/ControlBase/XmlSource.h"
#include "NBFramework/ControlBase/tests/SkinTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace NB;
using NBTest::Child;
using NBTest::ScratchFolder;

namespace
{

// A skin document around the given Application content.
std::string SkinDocument(const std::string& content)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Nimbrel_Skin_Definitions>\n<Application "
           "Name=\"Tessery\">\n" +
           content + "\n</Application>\n</Nimbrel_Skin_Definitions>\n";
}

// Returns the loader's result unchecked, for tests that expect a failure or want to load twice
// into one factory.
HRESULT Load(const RCPtr<LControlFactory>& factory, const std::string& content)
{
    const std::string document = SkinDocument(content);
    return factory->LoadSkinsFromMemory(document.c_str(), document.size());
}

// For documents that must load. A failure is reported together with the loader's own error text,
// but the factory is still returned, so the calling test carries on.
RCPtr<LControlFactory> Loaded(const std::string& content)
{
    RCPtr<LControlFactory> factory = LControlFactory::Create(L"Tessery");
    EXPECT_EQ(Load(factory, content), 0) << NBTest::Narrow(factory->GetLastErrorText());
    return factory;
}

// Class and name of every template under a descriptor, depth first: a tree's fingerprint.
std::string Outline(const RCPtr<LControlDescriptor>& descriptor)
{
    // A leaf reads "Class:Name()", and every child is followed by a space, so a parent with one
    // child ends in "() )". Expected strings must contain those spaces.
    std::string text = NBTest::Narrow(descriptor->GetClass()) + ":" + NBTest::Narrow(descriptor->GetName()) + "(";
    for (int i = 0; i < descriptor->GetSubControls().GetCount(); ++i)
        text += Outline(descriptor->GetSubControls()[i]) + " ";
    return text + ")";
}

// Sound definitions are mixed with deliberately incomplete, repeated and unresolvable ones. The
// order matters: the colorizer "late" stands in a second block after the part that names it, and
// the second "normal" look and second "button" list come after the first ones. Moving elements
// around changes what the tests prove.
const char* const kResources = R"(
<Colorizers>
  <Colorizer Name="solid" ColorType="SolidFill" Color="0xFF336699"/>
  <Colorizer Name="ramp" ColorType="LinearGradient" Color="0xFF000000" GradientEndColor="0xFFFFFFFF"
             GradientStartX="0" GradientStartY="0" GradientEndX="1" GradientEndY="1"/>
  <Colorizer Name="halfRamp" ColorType="RadialGradient" Color="0xFF000000" GradientEndColor="0xFFFFFFFF"
             GradientStartX="0.5" GradientStartY="0" GradientEndX="1"/>
  <Colorizer Name="clear" ColorType="SolidFill" Color="336699"/>
</Colorizers>
<Parts>
  <Part Name="fill" Width="0x8" Height="0x8" ResizeType="Tile" ColorizerName="solid" ColorizerAlphaMod="0.5"
        ColorizerMaskFile="Mask.PNG" MaskLocX="0x2" MaskLocY="0x3"/>
  <Part Name="face" Width="0x20" Height="0x14" ResizeType="Center" ImageFile="Buttons.PNG" ImageLocX="0x0" ImageLocY="0x14"/>
  <Part Name="nothing" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="undefined"/>
  <Part Name="early" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="late"/>
</Parts>
<Looks>
  <Look Name="normal">
    <ClientPart Name="fill" OffsetLeft="0x1" OffsetTop="0x2" OffsetRight="0x3" OffsetBottom="0x4"/>
    <NonClientParts>
      <NonClientPart Name="face" OffsetLeft="0x5" Width="0x0" Height="0x9"/>
      <NonClientPart Name="nothing"/>
    </NonClientParts>
    <TextProperties TextLeftRel="0" TextLeftAbs="0x4" TextRightRel="1" TextRightAbs="0x4" TextHAlign="0.5"
                    TextTopRel="0" TextTopAbs="0x0" TextBottomRel="1" TextBottomAbs="0x0" TextVAlign="0.5"
                    TextForegroundPart="fill"/>
  </Look>
  <Look Name="normal">
    <ClientPart Name="face" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
  </Look>
  <Look Name="hover"><ClientPart Name="face" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0"/></Look>
</Looks>
<Colorizers><Colorizer Name="late" ColorType="SolidFill" Color="0xFF000000"/></Colorizers>
<LookLists>
  <LookList Name="button" NumLooks="0xE">
    <Look Name="normal" Index="0"/>
    <Look Name="hover" Index="3"/>
    <Look Name="normal" Index="14"/>
    <Look Name="missing" Index="1"/>
  </LookList>
  <LookList Name="button" NumLooks="0x2"><Look Name="hover" Index="1"/></LookList>
</LookLists>
)";

} // namespace

TEST(SkinValues, ReadTheDocumentsForms)
{
    struct HexCase
    {
        const wchar_t* text;
        int32_t value;
    };
    // At most four digits are read after "0x", so "0x12345" gives 0x1234, and reading stops at the
    // first character that is no hex digit, so "0x1g" gives 1. Only a small x marks hexadecimal:
    // "0X9" is read as decimal and ends after its 0. Text without the prefix is decimal as well,
    // sign included.
    const HexCase hexCases[] = {{L"0x0009", 9},       {L"0x7c04", 31748}, {L"0x7C04", 31748}, {L"0X9", 0},
                                {L"0x12345", 0x1234}, {L"0x", 0},         {L"42", 42},        {L"-3", -3},
                                {L"abc", 0},          {L"0x1g", 1}};
    for (const HexCase& c : hexCases)
        EXPECT_EQ(LXmlAttributes::ReadHexInt(c.text), c.value) << NBTest::Narrow(c.text);

    // Only the exact spelling "True" counts. Other capitalisation, "1" and even a trailing space
    // all read as false.
    EXPECT_TRUE(LXmlAttributes::ReadBool(L"True"));
    for (const wchar_t* text : {L"true", L"TRUE", L"1", L"", L"True "})
        EXPECT_FALSE(LXmlAttributes::ReadBool(text)) << NBTest::Narrow(text);

    EXPECT_EQ(LXmlAttributes::ReadInt(L"12.5"), 12);
    EXPECT_EQ(LXmlAttributes::ReadReal(L"0.25"), 0.25f);

    struct ColorCase
    {
        const wchar_t* text;
        uint32_t argb;
    };
    // Digits after "0x" fill the colour from the alpha end, so "0x80" becomes 0x80000000. Six
    // digits without the prefix set red, green and blue and leave alpha at 0. The five digits of
    // "0x12345" give 0 as a whole, not a partly read colour.
    const ColorCase colorCases[] = {{L"0xFF336699", 0xFF336699},
                                    {L"336699", 0x00336699},
                                    {L"0x80", 0x80000000},
                                    {L"0x12345", 0},
                                    {L"", 0}};
    for (const ColorCase& c : colorCases)
        EXPECT_EQ(LXmlAttributes::ReadColor(c.text).ToARGB(), c.argb) << NBTest::Narrow(c.text);
}

TEST(SkinLoader, ReadsColorizersPartsLooksAndLookLists)
{
    const RCPtr<LControlFactory> factory = Loaded(kResources);
    const SkinCatalog& catalog = factory->GetCatalog();

    const RCPtr<LColorizer> ramp = SkinCatalog::Find(catalog.colorizers, L"ramp");
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->mColorType, LColorizer::kLinearGradient);
    EXPECT_EQ(ramp->mGradientEndColor.ToARGB(), 0xFFFFFFFFu);
    // One missing gradient attribute changes the type and drops the end colour, yet the start
    // point that was given is still stored.
    const RCPtr<LColorizer> halfRamp = SkinCatalog::Find(catalog.colorizers, L"halfRamp");
    ASSERT_TRUE(halfRamp);
    EXPECT_EQ(halfRamp->mColorType, LColorizer::kSolid) << "a gradient without GradientEndY is solid";
    EXPECT_EQ(halfRamp->mGradientEndColor.ToARGB(), 0u);
    EXPECT_EQ(halfRamp->mGradientStart.x, 0.5f);
    EXPECT_EQ(SkinCatalog::Find(catalog.colorizers, L"clear")->mColor.a, 0) << "six digits leave alpha 0";

    const RCPtr<LVisualPartDescriptor> fill = SkinCatalog::Find(catalog.parts, L"fill");
    ASSERT_TRUE(fill);
    // The part has a ColorizerName but no ImageFile, so the colorizer alone is enough for it to
    // exist.
    EXPECT_TRUE(fill->GetImage().path.IsEmpty());
    EXPECT_EQ(fill->GetResizeType(), LVisualPartDescriptor::kTile);
    EXPECT_EQ(fill->GetColorizerAlphaMod(), 0.5f);
    EXPECT_TRUE(fill->GetMask().path == L"Mask.PNG") << "the mask keeps its case";
    EXPECT_EQ(fill->GetMask().x, 2);
    // The document gives the mask only a file and a position; its width is the part's own, 0x8.
    EXPECT_EQ(fill->GetMask().width, 8);
    const RCPtr<LVisualPartDescriptor> face = SkinCatalog::Find(catalog.parts, L"face");
    ASSERT_TRUE(face);
    EXPECT_TRUE(face->GetImage().path == L"buttons.png") << "image names are lower-cased";
    EXPECT_EQ(face->GetImage().y, 0x14);
    EXPECT_EQ(face->GetResizeType(), LVisualPartDescriptor::kCenter);
    // Both parts below are well formed but name a colorizer that is not known when they are read.
    // They are left out of the catalog without failing the load.
    EXPECT_FALSE(SkinCatalog::Find(catalog.parts, L"nothing")) << "no image and no known colorizer";
    EXPECT_FALSE(SkinCatalog::Find(catalog.parts, L"early")) << "names resolve as they are read";

    const RCPtr<LLookDescriptor> normal = SkinCatalog::Find(catalog.looks, L"normal");
    ASSERT_TRUE(normal);
    ASSERT_TRUE(normal->GetClientPart());
    // The second "normal" look uses "face" as its client part, so finding "fill" here shows that
    // it neither replaced the first nor merged into it.
    EXPECT_EQ(normal->GetClientPart()->GetPart().Get(), fill.Get()) << "the first look of a name stays";
    EXPECT_EQ(normal->GetClientPart()->GetOffsetMask(), LDockedPart::kAllOffsets);
    EXPECT_EQ(normal->GetClientPart()->GetOffsetBottom(), 4);
    // Two non-client parts are listed, but "nothing" never reached the catalog, so only the one
    // for "face" remains.
    ASSERT_EQ(normal->GetNonClientParts().GetCount(), 1);
    const RCPtr<LDockedPart>& docked = normal->GetNonClientParts()[0];
    // Only OffsetLeft is present in the document, so only its bit is set. The mask tells an absent
    // offset from one written as zero. Width and height have no such bit: the width of 0x0 counts
    // as not given, the height of 0x9 as given.
    EXPECT_EQ(docked->GetOffsetMask(), static_cast<uint32_t>(LDockedPart::kOffsetLeft));
    EXPECT_FALSE(docked->HasWidth());
    EXPECT_TRUE(docked->HasHeight());
    ASSERT_TRUE(normal->HasTextProperties());
    EXPECT_EQ(normal->GetTextProperties().leftAbs, 4);
    EXPECT_EQ(normal->GetTextProperties().vAlign, 0.5f);
    EXPECT_EQ(normal->GetTextForegroundPart().Get(), fill.Get());
    // The look lacks OffsetBottom and loses its client part for that, but it stays in the catalog
    // and can still be placed in a look list.
    EXPECT_FALSE(SkinCatalog::Find(catalog.looks, L"hover")->GetClientPart())
        << "a ClientPart needs four offsets";

    const RCPtr<LLookList> button = SkinCatalog::Find(catalog.lookLists, L"button");
    ASSERT_TRUE(button);
    // NumLooks 0xE makes 14 entries, indexes 0 to 13. The entry for index 14 is out of range and
    // dropped, and index 1 names an unknown look and stays null. It would hold "hover" if the
    // second, two-entry definition had been merged in.
    ASSERT_EQ(button->GetCount(), 14) << "a list defined again keeps its first definition";
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(static_cast<bool>((*button)[i]), i == 0 || i == 3) << i;
    // The list points at the same look object the catalog holds, not at a copy.
    EXPECT_EQ((*button)[0].Get(), normal.Get());
}

TEST(SkinLoader, BuildsTheTemplateTree)
{
    // The resources come first because the skins refer to "button" by name. The children are
    // written as third, first, second to make the sorting visible, and some names and attributes
    // are wrong or missing on purpose.
    const RCPtr<LControlFactory> factory = Loaded(std::string(kResources) + R"(
<Skins>
  <Skin Name="Default" FontName="Tahoma" FontSize="9.5" FontStyle="0x1">
    <FontLocale LCID="0x0009"/>
    <FontXLat Name="Tahoma" XLat="DejaVu Sans"/>
    <FontXLat Name="Tahoma" XLat="Second Choice"/>
    <FontXLat Name="Arial" XLat="Liberation Sans"/>
    <FontLocale LCID="0x0011"/>
    <FontXLat Name="Courier" XLat="MS Gothic"/>
    <SubControl Class="Tessery.MainControl" Name="mainControl" IsVisible="False" TabStop="5" XSizeAbs="800">
      <Skin Name="main" LookList="button">
        <SubControl Class="Framework.Label" Name="third" LayoutOrder="0x2" IsVisible="False" TabStop="3"
                    FontName="Arial" FontSize="11" FontSizeIsRelative="True" FontInheritsFromParent="True">
          <Skin Name="labelSkin" LookList="undefined"/>
        </SubControl>
        <SubControl Class="Framework.Button" Name="first" LayoutOrder="0x1" FontSizeIsRelative="True" FontName="Courier">
          <Skin Name="buttonSkin"/>
          <CreateParamList>
            <CreateParam ID="IS_RADIO" Type="Boolean">True</CreateParam>
            <CreateParam ID="INITIAL_VALUE" Type="Real">1&#x2E;5
</CreateParam>
            <CreateParam ID="IS_RADIO" Type="Boolean">False</CreateParam>
            <CreateParam Type="Boolean">ignored</CreateParam>
          </CreateParamList>
        </SubControl>
        <SubControl Class="Framework.Label" Name="second" LayoutOrder="0x1"/>
      </Skin>
    </SubControl>
    <SubControl Class="Framework.ToolTip" Name="toolTip"/>
  </Skin>
</Skins>
)");
    // Skin elements nested inside a SubControl describe that control; only the outer one makes a
    // root.
    ASSERT_EQ(factory->GetSkinCount(), 1);
    const RCPtr<LControlDescriptor> root = factory->GetCurrentSkinRoot();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->GetClass() == L"Application");
    EXPECT_TRUE(root->GetName() == L"Tessery");
    EXPECT_FALSE(root->GetLayout());
    ASSERT_TRUE(root->GetSkin());
    // The document asks for Tahoma, and the font table replaces it. The table is already in effect
    // for the attributes of the Skin element that contains it.
    EXPECT_TRUE(root->GetSkin()->GetFontName() == L"DejaVu Sans") << "the first FontXLat of a name wins";
    EXPECT_EQ(root->GetSkin()->GetFontSize(), 9.5f);
    EXPECT_EQ(root->GetSkin()->GetFontStyle(), 1);
    EXPECT_FALSE(root->GetSkin()->GetLookList());

    const RCPtr<LControlDescriptor> main = Child(root, L"mainControl");
    ASSERT_TRUE(main);
    // The document says IsVisible="False" and TabStop="5" for this control, and both are
    // overridden because it sits directly under the root. Other layout attributes are still
    // honoured, such as the width of 800 below.
    EXPECT_TRUE(main->GetLayout()->IsVisible()) << "top-level templates are always visible";
    EXPECT_EQ(main->GetLayout()->GetTabStop(), 0);
    EXPECT_EQ(main->GetLayout()->GetSize(0).absolute, 800.0);
    EXPECT_EQ(main->GetSkin()->GetLookList().Get(),
              SkinCatalog::Find(factory->GetCatalog().lookLists, L"button").Get());
    // The layout orders are 2 for "third", 1 for "first" and 1 for "second", in document order.
    // Sorting moves "third" to the end and leaves the other two as written.
    EXPECT_EQ(Outline(main),
              "Tessery.MainControl:mainControl(Framework.Button:first() Framework.Label:second() "
              "Framework.Label:third() )")
        << "children in ascending LayoutOrder, equals in document order";

    const RCPtr<LControlDescriptor> third = Child(main, L"third");
    // One level further down, visibility and tab stop are taken from the document as written.
    EXPECT_FALSE(third->GetLayout()->IsVisible());
    EXPECT_EQ(third->GetLayout()->GetTabStop(), 3);
    // The SubControl stands inside the Skin element of its parent control, but its parent is the
    // control's descriptor.
    EXPECT_EQ(third->GetParent(), main.Get());
    const RCPtr<LSkinDescriptor> labelSkin = third->GetSkin();
    // An unknown look list does not cost the control its skin: the skin is kept with its font
    // settings and a null look list.
    ASSERT_TRUE(labelSkin);
    EXPECT_TRUE(labelSkin->GetFontName() == L"Liberation Sans");
    EXPECT_EQ(labelSkin->GetFontSize(), 11.0f);
    EXPECT_TRUE(labelSkin->GetFontSizeIsRelative());
    EXPECT_TRUE(labelSkin->GetFontInheritsFromParent());
    // The outer skin has style 1, but a style left out here is stored as the marker for none. The
    // loader copies nothing down from the outer skin.
    EXPECT_EQ(labelSkin->GetFontStyle(), LSkinDescriptor::kNoFontStyle);
    EXPECT_FALSE(labelSkin->GetLookList());

    const RCPtr<LControlDescriptor> first = Child(main, L"first");
    const RCPtr<LSkinDescriptor> buttonSkin = first->GetSkin();
    // The mapping for Courier stands under the second FontLocale, 0x0011, and has no effect here,
    // so the name stays as written. The two mappings used above stand under 0x0009.
    EXPECT_TRUE(buttonSkin->GetFontName() == L"Courier") << "a FontXLat of another locale is ignored";
    EXPECT_EQ(buttonSkin->GetFontSize(), 0.0f);
    // The document does say FontSizeIsRelative="True", but without a FontSize the flag is dropped
    // and the size stays 0.
    EXPECT_FALSE(buttonSkin->GetFontSizeIsRelative()) << "no size, nothing relative";
    const ConstRCPtr<LStringTable>& params = first->GetCreateParams();
    ASSERT_TRUE(params);
    String value;
    ASSERT_TRUE(params->Lookup(L"INITIAL_VALUE", value));
    // The character reference in the middle can make the parser deliver the text in several
    // pieces, which have to be appended to one another. The line break before the closing tag
    // belongs to the value and is not trimmed.
    EXPECT_EQ(NBTest::Narrow(value), "1.5\n") << "every piece the parser delivers is kept";
    ASSERT_TRUE(params->Lookup(L"IS_RADIO", value));
    EXPECT_EQ(NBTest::Narrow(value), "False") << "a repeated ID replaces the value";
    // Four CreateParam elements leave two entries: the repeated IS_RADIO counts once, and the one
    // without an ID is dropped.
    EXPECT_EQ(params->GetEntryCount(), 2);
    // A control without a CreateParamList has a null table, not an empty one, so callers must
    // check before looking anything up.
    EXPECT_FALSE(Child(main, L"second")->GetCreateParams());
}

TEST(SkinLoader, BadInputGivesTheDocumentedResult)
{
    struct Case
    {
        const char* family;
        std::string content;
        HRESULT result;
        // Counts the outer Skin elements that became roots; a failed load must leave none, even if
        // a skin was opened before the error.
        int skins;        // skin roots after the load
        int errorLine;    // of the failure (0: any)
        const char* text; // part of the error text
    };
    const Case cases[] = {
        {"missing required attributes",
         "<Colorizers><Colorizer Name=\"a\" Color=\"0xFF000000\"/></Colorizers>"
         "<Parts><Part Name=\"p\" Width=\"0x1\" Height=\"0x1\" ImageFile=\"x.png\" ImageLocX=\"0\" "
         "ImageLocY=\"0\"/></Parts>"
         "<Skins><Skin FontName=\"x\"><SubControl Class=\"Framework.Panel\" "
         "Name=\"ignored\"/></Skin></Skins>",
         0, 0, 0, ""},
        {"forward references",
         "<Looks><Look Name=\"l\"><ClientPart Name=\"later\" OffsetLeft=\"0\" OffsetTop=\"0\" "
         "OffsetRight=\"0\" "
         "OffsetBottom=\"0\"/></Look></Looks>"
         "<Skins><Skin Name=\"s\"><SubControl Class=\"Framework.Panel\" Name=\"p\"><Skin Name=\"n\" "
         "LookList=\"later\"/>"
         "</SubControl></Skin></Skins><LookLists><LookList Name=\"later\" NumLooks=\"0x1\"/></LookLists>",
         0, 1, 0, ""},
        {"unknown elements",
         "<Gadgets><Gadget Name=\"g\"/></Gadgets><Skins><Skin Name=\"s\"><Widget/></Skin></Skins>", 0, 1, 0,
         ""},
        {"parts before any look",
         "<ClientPart Name=\"x\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/>"
         "<NonClientPart Name=\"x\"/><Look Name=\"x\" Index=\"0\"/><CreateParam ID=\"X\">text</CreateParam>",
         0, 0, 0, ""},
        {"templates outside any skin",
         "<SubControl Class=\"Framework.Panel\" Name=\"p\"><SubControl Class=\"Framework.Label\" "
         "Name=\"l\"/></SubControl>"
         "<FontXLat Name=\"a\" XLat=\"b\"/>",
         0, 0, 0, ""},
        {"SubControl without Class", "<Skins><Skin Name=\"s\">\n<SubControl Name=\"p\"/></Skin></Skins>",
         E_FAIL, 0, 5, "Bad Subcontrol Element"},
        {"SubControl without Name",
         "<Skins><Skin Name=\"s\"><SubControl Class=\"Framework.Panel\" Name=\"ok\">\n\n"
         "<SubControl Class=\"Framework.Label\"/></SubControl></Skin></Skins>",
         E_FAIL, 0, 6, "Bad Subcontrol Element"},
        {"malformed XML", "<Skins>\n<Skin Name=\"s\">\n</Skins>", E_FAIL, 0, 6, "mismatched tag"},
        {"not XML at all", "<Skins attr=oops/>", E_FAIL, 0, 4, "not well-formed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.family);
        // A new factory for each case, since roots from successful loads add up and would spoil
        // the skin counts.
        const RCPtr<LControlFactory> factory = LControlFactory::Create(L"Tessery");
        EXPECT_EQ(Load(factory, c.content), c.result);
        EXPECT_EQ(factory->GetSkinCount(), c.skins);
        if (c.result != 0)
        {
            EXPECT_NE(NBTest::Narrow(factory->GetLastErrorText()).find(c.text), std::string::npos)
                << NBTest::Narrow(factory->GetLastErrorText());
            EXPECT_EQ(factory->GetLastErrorLine(), c.errorLine);
        }
    }
    // Calls the loader directly, because Load would wrap the empty text in the document frame and
    // make it valid XML.
    const RCPtr<LControlFactory> empty = LControlFactory::Create(L"Tessery");
    EXPECT_EQ(empty->LoadSkinsFromMemory("", 0), E_FAIL);
    EXPECT_EQ(NBTest::Narrow(empty->GetLastErrorText()), "no element found");
}

TEST(SkinLoader, AFailedLoadLeavesThePreviousSkinInPlace)
{
    const RCPtr<LControlFactory> factory = Loaded(
        "<Colorizers><Colorizer Name=\"solid\" ColorType=\"SolidFill\" Color=\"0xFF000000\"/></Colorizers>"
        "<Skins><Skin Name=\"first\"><SubControl Class=\"Framework.Panel\" Name=\"panel\"/></Skin></Skins>");
    const RCPtr<LControlDescriptor> before = factory->GetCurrentSkinRoot();
    factory->SetCurrentSkinIndex(0);

    // The document is good up to its last SubControl, which has no Name. By then a new colorizer,
    // a new skin and a complete control have been read, so the checks below show that none of them
    // reaches the factory when the load fails.
    const HRESULT result = Load(
        factory,
        "<Colorizers><Colorizer Name=\"extra\" ColorType=\"SolidFill\" Color=\"0xFF000000\"/></Colorizers>"
        "<Skins><Skin Name=\"second\"><SubControl Class=\"Framework.Panel\" Name=\"more\"/>"
        "<SubControl Class=\"Framework.Panel\"/></Skin></Skins>");
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(factory->GetSkinCount(), 1);
    // The root must be the very same object as before, and its child count below shows that
    // nothing was added to it either.
    EXPECT_EQ(factory->GetCurrentSkinRoot().Get(), before.Get());
    EXPECT_FALSE(SkinCatalog::Find(factory->GetCatalog().colorizers, L"extra"));
    EXPECT_TRUE(SkinCatalog::Find(factory->GetCatalog().colorizers, L"solid"));
    EXPECT_EQ(before->GetSubControls().GetCount(), 1);
}

TEST(SkinLoader, ASecondLoadAddsRootsAndKeepsTheFirstOfEachName)
{
    const std::string document =
        "<Colorizers><Colorizer Name=\"solid\" ColorType=\"SolidFill\" Color=\"0xFF000000\"/></Colorizers>"
        "<Skins><Skin Name=\"s\"><SubControl Class=\"Framework.Panel\" Name=\"panel\"/></Skin></Skins>";
    const RCPtr<LControlFactory> factory = Loaded(document);
    const RCPtr<LColorizer> first = SkinCatalog::Find(factory->GetCatalog().colorizers, L"solid");
    factory->SetCurrentSkinIndex(0);
    // Loading the same document twice makes every name a duplicate. Roots are appended, giving
    // two, while the catalog still holds the colorizer object from the first load.
    ASSERT_EQ(Load(factory, document), 0);
    EXPECT_EQ(factory->GetSkinCount(), 2);
    // The selection does not move to the newly added root.
    EXPECT_EQ(factory->GetCurrentSkinIndex(), 0);
    EXPECT_EQ(SkinCatalog::Find(factory->GetCatalog().colorizers, L"solid").Get(), first.Get());
}

TEST(SkinLoader, TheCurrentSkinIndexIsRangeChecked)
{
    const RCPtr<LControlFactory> factory = LControlFactory::Create(L"Tessery");
    EXPECT_FALSE(factory->GetCurrentSkinRoot()) << "nothing loaded yet";
    ASSERT_EQ(Load(factory, "<Skins><Skin Name=\"s\"/></Skins>"), 0);
    // The first root is current without any call to SetCurrentSkinIndex.
    EXPECT_TRUE(factory->GetCurrentSkinRoot());
    // With one root only index 0 is valid. The values lie just below, just above and far beyond
    // it. The setter reports nothing; the effect shows in the getter, which returns null instead
    // of reading outside the array.
    for (int32_t index : {-1, 1, 0x7FFFFFFF})
    {
        factory->SetCurrentSkinIndex(index);
        EXPECT_FALSE(factory->GetCurrentSkinRoot()) << index;
    }
}

TEST(SkinLoader, ReadsResourcesAndFilesAlike)
{
    const RCPtr<LControlFactory> fromResource = LControlFactory::Create(L"Tessery");
    ASSERT_EQ(fromResource->LoadStringTablesAndSkins(L"::", 0x0409), 0)
        << NBTest::Narrow(fromResource->GetLastErrorText());
    ASSERT_EQ(fromResource->GetSkinCount(), 1);
    const RCPtr<LVisualPartDescriptor> face =
        SkinCatalog::Find(fromResource->GetCatalog().parts, L"buttonFace");
    ASSERT_TRUE(face);
    // The prefix in front of the image name is the base the skin was loaded from, so a part knows
    // where to fetch its image.
    EXPECT_TRUE(face->GetImage().path == L"::buttons.png") << "resource images carry the resource prefix";

    // The same bytes from a folder.
    const std::pair<const wchar_t*, const wchar_t*> documents[] = {
        {L"::APP_SKINS", L"Skins.xml"},
        {L"::APP_STRINGS", L"StringTables.xml"},
        {L"::FRAMEWORK_STRINGS", L"FrameworkStrings.xml"}};
    // Each resource is written under the file name that the folder load looks for. The names in
    // the table must match those, or the load below fails.
    ScratchFolder folder;
    for (const auto& document : documents)
    {
        LXmlSource source;
        ASSERT_EQ(source.Read(document.first), 0);
        // The size is passed explicitly, so the copy does not depend on a terminating zero in the
        // source's data.
        folder.WriteBytes(document.second, std::string(source.GetData(), source.GetSize()));
    }
    const RCPtr<LControlFactory> fromFolder = LControlFactory::Create(L"Tessery");
    ASSERT_EQ(fromFolder->LoadStringTablesAndSkins(folder.Path().c_str(), 0x0409), 0)
        << NBTest::Narrow(fromFolder->GetLastErrorText());
    // Compares classes, names and order only. Image paths differ by source and are checked
    // separately below.
    EXPECT_EQ(Outline(fromFolder->GetCurrentSkinRoot()), Outline(fromResource->GetCurrentSkinRoot()));
    // The folder was passed without a trailing backslash, and the factory adds one so that file
    // names can be appended directly.
    EXPECT_TRUE(fromFolder->GetBasePath() == String(folder.Path().c_str()) + L"\\");
    EXPECT_TRUE(SkinCatalog::Find(fromFolder->GetCatalog().parts, L"buttonFace")->GetImage().path ==
                fromFolder->GetBasePath() + L"buttons.png");
    String label;
    // String tables are found by the names on the way down to the control, starting at the
    // application and joined with a bar.
    ASSERT_TRUE(fromFolder->GetStringTable(L"Tessery|mainControl"));
    EXPECT_TRUE(fromFolder->GetStringTable(L"Tessery|mainControl")->Lookup(L"LABEL", label));
    EXPECT_EQ(NBTest::Narrow(label), "Kestro");
}

TEST(SkinLoader, MissingSourcesFailAlikeForSkinsAndStringTables)
{
    ScratchFolder folder;
    const String absent = folder.File(L"Absent.xml");
    const RCPtr<LControlFactory> factory = LControlFactory::Create(L"Tessery");
    // The factory exists but has loaded nothing, so each result below comes from its source alone.
    EXPECT_EQ(factory->LoadSkins(absent), E_FAIL);
    EXPECT_EQ(factory->LoadStringTables(absent, absent, 9), E_FAIL);
    EXPECT_EQ(factory->LoadStringTablesAndSkins(folder.File(L"NoSuchFolder"), 9), E_FAIL);
    // The path exists here, unlike those above, but it can't be read as a document and fails in
    // the same way.
    EXPECT_EQ(factory->LoadSkins(String(folder.Path().c_str())), E_FAIL) << "a folder is not a document";

    // For resources the two kinds part ways: a missing skin is an error, while missing string
    // tables still give 0. With files, as above, both fail.
    EXPECT_EQ(factory->LoadSkins(L"::NO_SUCH_SKIN"), E_FAIL);
    EXPECT_EQ(factory->LoadStringTables(L"::NO_SUCH_STRINGS", L"::NO_SUCH_STRINGS", 9), 0)
        << "a missing string-table resource is skipped";
    EXPECT_EQ(factory->GetSkinCount(), 0);
}

TEST(XmlSource, NamesResourcesInUpperCaseWithUnderscores)
{
    // The "::" is removed, letters become upper case, and a dot or a space turns into an
    // underscore, so a name written like a file name still finds its resource.
    EXPECT_TRUE(LXmlSource::ResourceName(L"::Skins.xml") == L"SKINS_XML");
    EXPECT_TRUE(LXmlSource::ResourceName(L"::app strings") == L"APP_STRINGS");
    EXPECT_TRUE(LXmlSource::IsResourceReference(L"::APP_SKINS"));
    // A single colon after a drive letter is not the resource prefix, so full Windows paths are
    // read as files.
    EXPECT_FALSE(LXmlSource::IsResourceReference(L"C:\\Skins.xml"));
}
