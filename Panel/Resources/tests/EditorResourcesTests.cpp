// The editor's resource script as this program links it: the documents load with the real control
// factory, every name the skin refers to resolves, the templates and texts the editor's code asks
// for exist, and the images, icon, cursors and version block are readable.
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/XmlAttributes.h"
#include "NBFramework/ControlBase/XmlReader.h"
#include "NBFramework/ControlBase/XmlSource.h"
#include "NBFramework/ControlBase/tests/SkinTestSupport.h"
#include "NBFramework/Utilities/Graphics/Bitmap.h"
#include "NBFramework/Utilities/Graphics/tests/GdiplusSession.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

using namespace NB;
using NBTest::Child;
using NBTest::Narrow;

namespace
{

::testing::Environment* const sGdiplus = ::testing::AddGlobalTestEnvironment(new NBTest::GdiplusSession);

// The Windows language identifier for US English: primary language 0x09, sublanguage 1 shifted
// left by ten bits, so 0x0400 + 0x09 = 0x0409. The tests compare texts with their English wording,
// so the factory has to be loaded in this language.
constexpr int32_t kEnglishUs = 0x0409;

// The factory as start-up makes it: named by the version block's ProductName, loaded from "::".
class EditorResources : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so each one loads the string tables and skins
    // afresh and sees nothing of another test's factory. A fatal failure here makes GoogleTest
    // skip the test body, which is why the bodies use mFactory without checking it.
    void SetUp() override
    {
        // VersionString gives an empty string when the version block can't be read, so a broken
        // block shows up here as a factory without its name. The version block test below pins the
        // name itself.
        mFactory = LControlFactory::Create(VersionString(L"ProductName"));
        ASSERT_TRUE(mFactory);
        // Zero means success. On failure the factory holds the error text and the line it stopped
        // at, and both go into the message, since a bare result code would not lead to the faulty
        // place in the document.
        ASSERT_EQ(mFactory->LoadStringTablesAndSkins(LXmlSource::kResourcePrefix, kEnglishUs), 0)
            << Narrow(mFactory->GetLastErrorText()) << " line " << mFactory->GetLastErrorLine();
    }

    // A string of the program's own version block, in the block's first translation.
    static String VersionString(const wchar_t* key)
    {
        // A null module means the executable of the running process. The version block and the
        // resources read here are therefore those linked into this test program.
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        DWORD handle = 0;
        // The size is 0 when the program has no version block, which leaves the vector empty; the
        // next check turns that into an empty result. The handle is a parameter the call demands
        // and nothing here uses.
        std::vector<char> block(GetFileVersionInfoSizeW(path, &handle));
        // The empty check has to come first: it keeps the second call from being given a buffer of
        // no bytes.
        if (block.empty() || !GetFileVersionInfoW(path, 0, static_cast<DWORD>(block.size()), block.data()))
            return String();
        // One entry of the block's translation list, laid over the raw bytes: two 16-bit words,
        // language first. The order and width must stay as they are, because the pointer is aimed
        // straight into the block and no conversion takes place.
        struct Translation
        {
            WORD language;
            WORD codePage;
        }* translation = nullptr;
        UINT length = 0;
        // For this query the length is in bytes. Anything shorter than one entry, 4 bytes, holds
        // no translation to read, so the function gives up before it dereferences the pointer.
        // Further entries, if there are any, are ignored.
        if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                            reinterpret_cast<void**>(&translation), &length) ||
            length < sizeof(Translation))
            return String();
        wchar_t query[128] = {};
        // The strings lie under a key of eight hexadecimal digits, so both words are padded to
        // four: language 0x0409 with code page 0x04b0 and key ProductName gives
        // \StringFileInfo\040904b0\ProductName. Prefix, digits and separator take 25 characters,
        // which leaves room for a key of up to 102 and the terminator.
        swprintf(query, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage,
                 key);
        // Like the translation pointer, this one points into the block and is good only while the
        // vector lives, that is, until the function returns.
        wchar_t* value = nullptr;
        // A key missing from the block ends here and gives an empty string, the same answer as for
        // a missing block. Callers can't tell the two apart and simply test for emptiness or
        // compare the text.
        if (!VerQueryValueW(block.data(), query, reinterpret_cast<void**>(&value), &length) ||
            value == nullptr)
            return String();
        return String(value);
    }

    // Set once in SetUp and then only read by the tests. Its catalog gives the finished
    // colorizers, parts, looks and look lists, its skin root the tree of templates, and its string
    // tables the texts.
    RCPtr<LControlFactory> mFactory;
};

// Every name the skin document uses where it refers to something defined earlier. The loader skips
// a reference it cannot resolve without a word, so a misspelt name would only show as a look or a
// template that silently lacks its part.
class SkinReferences : public IXmlContentHandler
{
public:
    // One use of a name, together with the sort of thing it must be. The kind is needed because
    // each sort has its own table in the catalog, and a part's name found among the looks would
    // prove nothing.
    struct Reference
    {
        // IsDefined compares these exact words to choose the table, so a new kind needs a branch
        // there as well. Without one it would be looked for among the look lists.
        std::string kind; // "colorizer", "part", "look" or "look list"
        String name;
    };

    // The reader calls this for each opening tag in document order, and the element's name decides
    // which attribute holds a reference and of which kind. Elements not named here are passed
    // over. A new element that refers to something by name must be added, or its misspelt names go
    // unnoticed.
    void OnStartElement(const String& element, const LXmlAttributes& attributes) override
    {
        // A Look element has two meanings. Inside Looks it defines a look, and its Name is no
        // reference; outside, it names one defined elsewhere. The flag set here is what the Look
        // branch further down uses to tell them apart.
        if (element == L"Looks")
            mInLooks = true;
        else if (element == L"Part")
            Add(attributes, L"ColorizerName", "colorizer");
        else if (element == L"ClientPart" || element == L"NonClientPart")
            Add(attributes, L"Name", "part");
        else if (element == L"TextProperties")
            Add(attributes, L"TextForegroundPart", "part");
        else if (element == L"Look" && !mInLooks)
            Add(attributes, L"Name", "look");
        else if (element == L"Skin")
            Add(attributes, L"LookList", "look list");
    }
    void OnEndElement(const String& element) override
    {
        // Without this reset the Look elements after the closing tag would still pass for
        // definitions, and their names would drop out of the check.
        if (element == L"Looks")
            mInLooks = false;
    }
    void OnCharacterData(const String&) override {}

    const std::vector<Reference>& Get() const { return mReferences; }

private:
    // Stores the attribute's value under the given kind. An element without the attribute adds
    // nothing, so leaving out an optional reference is not an error; a name that is given is
    // recorded even if it was seen before.
    void Add(const LXmlAttributes& attributes, const wchar_t* attribute, const char* kind)
    {
        String name;
        if (attributes.GetText(attribute, name))
            mReferences.push_back({kind, name});
    }

    // True between the opening and closing Looks tags. It is a plain flag and not a depth count,
    // which suffices as long as Looks elements are not nested.
    bool mInLooks = false;
    // In document order with repeats kept, so a name misspelt in three places is reported three
    // times.
    std::vector<Reference> mReferences;
};

// Looks the name up in the one table that fits its kind. The catalog comes from the factory, which
// has finished loading by then, so the question is whether the name exists after the whole load.
bool IsDefined(const SkinCatalog& catalog, const SkinReferences::Reference& reference)
{
    if (reference.kind == "colorizer")
        return SkinCatalog::Find(catalog.colorizers, reference.name) != nullptr;
    if (reference.kind == "part")
        return SkinCatalog::Find(catalog.parts, reference.name) != nullptr;
    if (reference.kind == "look")
        return SkinCatalog::Find(catalog.looks, reference.name) != nullptr;
    // The remaining kind, "look list", has no test of its own: whatever is none of the three above
    // ends up here.
    return SkinCatalog::Find(catalog.lookLists, reference.name) != nullptr;
}

// Walks the tree depth first, a parent before its children, and hands each descriptor to the
// visitor. The starting descriptor is visited too, so callers that start at the skin root and mean
// only the templates below it must skip the root themselves. The visitor can't stop the walk: a
// return, or a fatal assertion inside it, ends only that one visit.
void ForEachTemplate(const RCPtr<LControlDescriptor>& descriptor,
                     const std::function<void(const RCPtr<LControlDescriptor>&)>& visit)
{
    visit(descriptor);
    for (int i = 0; i < descriptor->GetSubControls().GetCount(); ++i)
        ForEachTemplate(descriptor->GetSubControls()[i], visit);
}

// Parses the skin document a second time, apart from the factory's own load, to collect the names
// as they are written. Those names are then held against the catalog the factory built, which
// shows up the references that the load passed over silently.
TEST_F(EditorResources, EveryNameTheSkinRefersToIsDefined)
{
    LXmlSource source;
    ASSERT_EQ(source.Read(L"::APP_SKINS"), 0);
    SkinReferences references;
    LXmlReader reader;
    ASSERT_EQ(reader.Parse(source.GetData(), source.GetSize(), references), 0);
    // An empty list would let the loop below pass without having checked anything, for instance if
    // the document's elements were renamed and the handler no longer recognised them.
    ASSERT_FALSE(references.Get().empty());
    // The check does not end the test, so one run lists all undefined names instead of the first.
    for (const SkinReferences::Reference& reference : references.Get())
        EXPECT_TRUE(IsDefined(mFactory->GetCatalog(), reference))
            << "undefined " << reference.kind << " \"" << Narrow(reference.name) << "\"";
}

// Checks two properties of the finished catalog. A look list must have a look at each index a
// control may choose, with the knob lists' closing empty entry as the one exception. A look's text
// foreground, where it has one, must be a plain colour.
TEST_F(EditorResources, EveryLookListIsFullAndEveryTextColourIsSolid)
{
    // A knob's frames end at its list's one empty entry, the last.
    const auto isKnob = [](const String& name)
    { return std::wstring(name.GetData()).rfind(L"Tessery.Knob", 0) == 0; };
    // Counts the lists taken for knobs. The prefix test rests on a naming habit, so if the lists
    // were renamed, the rule about the closing entry would apply to none of them; the check after
    // the loop catches that.
    int knobLists = 0;
    for (const auto& [name, list] : mFactory->GetCatalog().lookLists)
    {
        // The number of entries that must hold a look. A knob list of 65 entries has frames 0 to
        // 64 - 1 = 63 and its empty entry at index 64; another list of 65 must be filled from 0 to
        // 64.
        const int frames = isKnob(name) ? list->GetCount() - 1 : list->GetCount();
        knobLists += isKnob(name) ? 1 : 0;
        for (int i = 0; i < frames; ++i)
            EXPECT_TRUE((*list)[i]) << Narrow(name) << " has no look at index " << i;
        // True for knob lists alone, since for the others frames equals the count. The index is
        // then that of the last entry, which has to be empty to mark the end of the frames.
        if (frames < list->GetCount())
            EXPECT_FALSE((*list)[frames]) << Narrow(name) << " has no end to its frames";
    }
    EXPECT_GT(knobLists, 0);
    // Text is drawn in one colour: a picture as its foreground would draw nothing.
    for (const auto& [name, look] : mFactory->GetCatalog().looks)
    {
        // A look need not name a part for its text. Such looks are passed over, as there is no
        // colour of their own to judge.
        const ConstRCPtr<LVisualPartDescriptor>& text = look->GetTextForegroundPart();
        if (!text)
            continue;
        // Solid means that the part has a colorizer and names neither an image nor a mask. All
        // three conditions are needed: a part with a colorizer and a mask, for example, would
        // still not be a plain colour.
        EXPECT_TRUE(text->GetColorizer() && text->GetImage().path.IsEmpty() && text->GetMask().path.IsEmpty())
            << Narrow(name);
    }
}

// Visits each template at any depth and asks for a skin with a resolved look list. This
// complements the check of the names: that one finds a misspelt reference, this one also finds a
// template that gives no look list at all.
TEST_F(EditorResources, EveryTemplateHasItsLooks)
{
    const RCPtr<LControlDescriptor> root = mFactory->GetCurrentSkinRoot();
    ASSERT_TRUE(root);
    int templates = 0;
    ForEachTemplate(root,
                    [&](const RCPtr<LControlDescriptor>& descriptor)
                    {
                        // The root only holds the top-level templates and is not drawn as a
                        // control, so it is not asked for looks.
                        if (descriptor == root)
                            return;
                        ++templates;
                        // The skin is tested before its look list is asked for, so a template
                        // without a skin is reported as a failure instead of ending the program.
                        EXPECT_TRUE(descriptor->GetSkin() && descriptor->GetSkin()->GetLookList())
                            << Narrow(descriptor->GetName());
                    });
    // Guards against an empty tree, over which the walk would succeed without a single check.
    EXPECT_GT(templates, 0);
}

// A size measured from a parent or sibling names the far edge: rel x reference + abs. Left out,
// the absolute term keeps the layout's default (16 wide, 40 high), and the control pokes past
// what it should fill, each level further than the one above.
TEST_F(EditorResources, EveryStretchingTemplateGivesItsAbsoluteTerm)
{
    const RCPtr<LControlDescriptor> root = mFactory->GetCurrentSkinRoot();
    ASSERT_TRUE(root);
    // Indexed by axis as the loop below does: 0 is the width with its default of 16, 1 the height
    // with 40. They must follow the layout's own defaults, or the test would look for the wrong
    // numbers.
    const double defaults[2] = {16, 40};
    int stretching = 0;
    ForEachTemplate(root,
                    [&](const RCPtr<LControlDescriptor>& descriptor)
                    {
                        // A template may have no layout, and then there is no size to judge.
                        const RCPtr<LLayoutDescriptor>& layout = descriptor->GetLayout();
                        if (descriptor == root || !layout)
                            return;
                        for (int axis = 0; axis < 2; ++axis)
                        {
                            const LLayoutDescriptor::SizeSpec& size = layout->GetSize(axis);
                            // A size of its own, or one with a relative factor of 0, takes nothing
                            // from a parent or sibling. In such a size the default is an ordinary
                            // value and no sign of a forgotten term.
                            if (size.kind == LLayoutDescriptor::kSizeSelf || size.relative == 0)
                                continue;
                            ++stretching;
                            // A term left out can only be recognised by its default value. With
                            // relative 1 in a parent 300 wide the control becomes 300 + 16 = 316
                            // wide, and a child stretched the same way inside it 332. A width term
                            // of 16 fails even when written out on purpose, while 16 as a height
                            // term passes, because each axis is held against its own default.
                            EXPECT_NE(size.absolute, defaults[axis])
                                << Narrow(descriptor->GetName()) << (axis == 0 ? " width" : " height");
                        }
                    });
    // If no size counted as stretching, the comparison above would never have run and the test
    // would say nothing.
    EXPECT_GT(stretching, 0);
}

// A dialog opens centred over the window the user works in, not in a corner of the screen.
TEST_F(EditorResources, EveryDialogOpensCentred)
{
    const RCPtr<LControlDescriptor> root = mFactory->GetCurrentSkinRoot();
    ASSERT_TRUE(root);
    int dialogs = 0;
    // Goes through the root's direct children only, not the whole tree: a dialog is a top-level
    // template, and controls inside one are placed relative to it and need not be centred.
    for (int i = 0; i < root->GetSubControls().GetCount(); ++i)
    {
        const RCPtr<LControlDescriptor>& top = root->GetSubControls()[i];
        const std::wstring name = top->GetName().GetData();
        // The first letter is left out so that both "dialogAbout" and a name with "Dialog" in it
        // match. A dialog whose name has neither spelling is not seen here, which the count at the
        // end is there to notice.
        if (name.find(L"ialog") == std::wstring::npos)
            continue;
        ++dialogs;
        // Fatal, because the loop below dereferences the layout.
        ASSERT_TRUE(top->GetLayout()) << Narrow(top->GetName());
        for (int axis = 0; axis < 2; ++axis)
        {
            // The relative part picks the middle of the reference, the anchor the middle of the
            // dialog, and no offset is added. Over a window 1000 wide, a dialog 400 wide starts at
            // 500 - 200 = 300. The value 0.5 has an exact binary form, so comparing with == is
            // sound.
            const LLayoutDescriptor::PositionSpec& position = top->GetLayout()->GetPosition(axis);
            EXPECT_TRUE(position.relative == 0.5f && position.anchor == 0.5f && position.absolute == 0)
                << Narrow(top->GetName()) << (axis == 0 ? " across" : " down");
        }
    }
    // An exact number on purpose: adding a dialog to the skin, removing one or naming it
    // differently changes the count, and this line then has to change with it.
    EXPECT_EQ(dialogs, 8);
}

// The templates the editor's code and the framework create or look up by name, with the class
// their code expects.
TEST_F(EditorResources, HasEveryTemplateTheCodeAsksFor)
{
    // One expected template: where it is in the skin's tree and which control class it must name.
    struct Row
    {
        std::vector<const wchar_t*> path; // top-level template, then children
        const wchar_t* className;
    };
    // A path below a control of the device view's page holder.
    const auto PagePath =
        [](std::initializer_list<const wchar_t*> page, std::initializer_list<const wchar_t*> below)
    {
        // Starts with the four names that lead to the page holder, then appends the page's own
        // path and the rest below it. The vector holds pointers only; that is sound because the
        // names passed in are string literals, which last as long as the program.
        std::vector<const wchar_t*> path{L"mainControl", L"viewDevice", L"tabControl", L"pageHolder"};
        path.insert(path.end(), page);
        path.insert(path.end(), below);
        return path;
    };
    // The two shorter helpers only fix the page part, so a change to the way down to the page
    // holder is made in one place, in PagePath. They hold it by reference and are used only within
    // this test.
    const auto KitPagePath = [&](std::initializer_list<const wchar_t*> below)
    { return PagePath({L"kitPage"}, below); };
    // The instrument page's layer card.
    const auto LayerCardPath = [&](std::initializer_list<const wchar_t*> below) {
        // The card is itself two steps deep, the page and "layer1". An empty list given to this
        // helper therefore means the card itself, as in the first of its rows.
        return PagePath({L"instrumentPage", L"layer1"}, below);
    };
    // Each row is checked on its own from the top-level template down, and the order does not
    // matter except that a missing template ends the test there. Having a parent's row before its
    // children's makes the first failure name the outermost template that is gone.
    const Row rows[] = {
        {{L"mainControl"}, L"Tessery.MainControl"},
        {{L"mainControl", L"mainMenu"}, L"Framework.MainMenu"},
        {{L"mainControl", L"viewDevice"}, L"Tessery.MainControl.DeviceView"},
        {{L"mainControl", L"statusBar"}, L"Framework.StatusBar"},
        {{L"mainControl", L"statusBar", L"label1"}, L"Framework.Label"},
        {{L"mainControl", L"viewDevice", L"tabControl"},
         L"Tessery.MainControl.DeviceView.KitInstrumentTabControl"},
        {{L"mainControl", L"viewDevice", L"tabControl", L"pageHolder"}, L"Framework.Panel"},
        {{L"mainControl", L"viewDevice", L"tabControl", L"buttonHolder"}, L"Framework.Panel"},
        // A tab is known by its button's name: each button has its page's name.
        {{L"mainControl", L"viewDevice", L"tabControl", L"buttonHolder", L"kitPage"}, L"Framework.Button"},
        {{L"mainControl", L"viewDevice", L"tabControl", L"buttonHolder", L"instrumentPage"},
         L"Framework.Button"},
        {{L"mainControl", L"viewDevice", L"tabControl", L"pageHolder", L"kitPage"}, L"Tessery.KitEditor"},
        {{L"mainControl", L"viewDevice", L"tabControl", L"pageHolder", L"instrumentPage"},
         L"Tessery.InstrumentEditor"},
        {{L"mainControl", L"viewDevice", L"tabControl", L"pageHolder", L"instrumentPage",
          L"instrumentNameLabel"},
         L"Framework.Label"},
        {{L"mainControl", L"viewDevice", L"tabControl", L"pageHolder", L"instrumentPage",
          L"instrumentSizeLabel"},
         L"Framework.Label"},
        {{L"mainControl", L"viewDevice", L"tabControl", L"pageHolder", L"instrumentPage",
          L"instrumentBrowserFileSystemTreeView"},
         L"Tessery.InstrumentBrowserFileSystemTreeView"},
        {{L"mainControl", L"viewDevice", L"tabControl", L"pageHolder", L"instrumentPage", L"pedalView"},
         L"Tessery.InstrumentEditor.PedalView"},
        {{L"mainControl", L"viewDevice", L"tabControl", L"pageHolder", L"instrumentPage", L"cymbalView"},
         L"Tessery.InstrumentEditor.CymbalView"},
        {{L"mainControl", L"viewDevice", L"tabControl", L"pageHolder", L"instrumentPage", L"cymbalView",
          L"sampleSelector", L"mSample6Button"},
         L"Framework.Button"},
        {{L"mainControl", L"viewDevice", L"tabControl", L"pageHolder", L"instrumentPage", L"cymbalView",
          L"sampleEnableView", L"mSample6Button"},
         L"Framework.Button"},
        {{L"mainControl", L"viewDevice", L"tabControl", L"pageHolder", L"instrumentPage", L"cymbalView",
          L"rangesView", L"mSample6", L"startRange"},
         L"Framework.NumericUpDown"},
        {{L"mainControl", L"viewDevice", L"tabControl", L"pageHolder", L"instrumentPage", L"cymbalView",
          L"rangesView", L"mSample6", L"endRange"},
         L"Framework.NumericUpDown"},
        // The instrument's layer: the panels the layer panel requires, each of the class it mirrors
        // through.
        {LayerCardPath({}), L"Tessery.LayerSettings"},
        {LayerCardPath({L"layerLoadPanel"}), L"Tessery.KitInstrumentEditView.LayersPanel.LayerLoadPanel"},
        {LayerCardPath({L"amplifier"}), L"Tessery.LayerSettings.Amplifier"},
        {LayerCardPath({L"amplifier", L"attack"}), L"Tessery.Control.KnobNumericUpDownLabelPanel"},
        {LayerCardPath({L"tone"}), L"Tessery.LayerSettings.Tone"},
        {LayerCardPath({L"tone", L"filterCuttoff"}), L"Tessery.Control.KnobNumericUpDownLabelPanel"},
        {LayerCardPath({L"tone", L"filterType", L"button"}), L"Framework.Button"},
        {LayerCardPath({L"velocityDynamics"}), L"Tessery.LayerSettings.VelocityDynamics"},
        {LayerCardPath({L"velocityDynamics", L"velocityToVolume"}),
         L"Tessery.Control.SliderNumericUpDownLabelPanel"},
        {LayerCardPath({L"velocityRange"}), L"Tessery.LayerSettings.VelocityRange"},
        {LayerCardPath({L"velocityRange", L"rangeSlider"}), L"Tessery.RangeSlider"},
        {LayerCardPath({L"velocityRange", L"rangeLow"}), L"Framework.NumericUpDown"},
        {LayerCardPath({L"velocityRange", L"rangeHigh"}), L"Framework.NumericUpDown"},
        {LayerCardPath({L"playLayerButton"}), L"Framework.Button"},
        {LayerCardPath({L"isLooped", L"button"}), L"Framework.Button"},
        {{L"mainControl", L"viewDevice", L"toolbar"}, L"Tessery.MainControl.DeviceView.Toolbar"},
        {{L"mainControl", L"viewDevice", L"toolbar", L"refreshBrowsersButton"}, L"Framework.Button"},
        {{L"mainControl", L"viewDevice", L"UIUnavailableLabel"}, L"Framework.Label"},
        {{L"dialogAbout"}, L"Tessery.DialogAbout"},
        {{L"dialogAbout", L"labelProduct"}, L"Framework.Label"},
        {{L"dialogAbout", L"labelCopyright"}, L"Framework.Label"},
        {{L"dialogChangeModes"}, L"Tessery.Dialog.ChangeModes"},
        {{L"dialogChangeModes", L"informationLabel"}, L"Framework.Label"},
        {{L"dialogChangeModes", L"buttonYes"}, L"Framework.Button"},
        {{L"dialogChangeModes", L"buttonNo"}, L"Framework.Button"},
        // The kit page's global effects, found by name by the kit page and by their panels.
        {KitPagePath({L"globalFXPanel"}), L"Tessery.GlobalFX"},
        {KitPagePath({L"globalFXPanel", L"reverb"}), L"Tessery.GlobalFX.Reverb"},
        {KitPagePath({L"globalFXPanel", L"reverb", L"typeComboBox"}), L"Framework.ComboBox"},
        {KitPagePath({L"globalFXPanel", L"reverb", L"size"}), L"Tessery.Control.KnobNumericUpDownLabelPanel"},
        {KitPagePath({L"globalFXPanel", L"multiFX1"}), L"Tessery.GlobalFX.MultiFX"},
        {KitPagePath({L"globalFXPanel", L"multiFX2", L"stereoDelay", L"rightFeedback"}),
         L"Tessery.Control.KnobNumericUpDownLabelPanel"},
        {KitPagePath({L"globalFXPanel", L"multiFX2", L"doublerSlapback"}),
         L"Tessery.GlobalFX.MultiFX.DoublerSlapback"},
        {KitPagePath({L"globalFXPanel", L"EqCompressor"}), L"Tessery.GlobalFX.EqCompressor"},
        {KitPagePath({L"globalFXPanel", L"EqCompressor", L"eqTypeComboBox"}), L"Framework.ComboBox"},
        {KitPagePath({L"globalFXPanel", L"EqCompressor", L"compressor", L"compressorType", L"comboBox"}),
         L"Framework.ComboBox"},
        {KitPagePath({L"globalFXPanel", L"EqCompressor", L"Eq", L"highBandFreq"}),
         L"Tessery.Control.KnobComboBoxLabelPanel"},
        {{L"toolTip"}, L"Framework.ToolTip"},
        {{L"contextMenu"}, L"Framework.PopupMenu"},
        {{L"fileDropper"}, L"Framework.FileDropper"},
        {{L"multiFileDropper"}, L"Tessery.MultiFileDropper"},
        // The pad's settings and the kit's MIDI settings: the controls their panels bind.
        {KitPagePath({L"tabControl", L"pageHolder", L"kitInstrumentEditView", L"instrumentSettings"}),
         L"Tessery.KitInstrumentEditView.InstrumentSettings"},
        {KitPagePath({L"tabControl", L"pageHolder", L"kitInstrumentEditView", L"instrumentSettings",
                      L"fXSettingsPanel", L"reverbSendAmount"}),
         L"Tessery.Control.KnobNumericUpDownLabelPanel"},
        {KitPagePath({L"tabControl", L"pageHolder", L"kitInstrumentEditView", L"instrumentSettings",
                      L"fXSettingsPanel", L"fx1SendAmount"}),
         L"Tessery.Control.KnobNumericUpDownLabelPanel"},
        {KitPagePath({L"tabControl", L"pageHolder", L"kitInstrumentEditView", L"instrumentSettings",
                      L"fXSettingsPanel", L"fx2SendAmount"}),
         L"Tessery.Control.KnobNumericUpDownLabelPanel"},
        {KitPagePath({L"tabControl", L"pageHolder", L"kitInstrumentEditView", L"instrumentSettings",
                      L"fXSettingsPanel", L"compressorEqEnabledToggleButton"}),
         L"Framework.Button"},
        {KitPagePath({L"tabControl", L"pageHolder", L"kitInstrumentEditView", L"instrumentSettings",
                      L"midiTriggerSettings", L"polyphonicPriority", L"comboBox"}),
         L"Framework.ComboBox"},
        {KitPagePath({L"tabControl", L"pageHolder", L"kitInstrumentEditView", L"instrumentSettings",
                      L"midiTriggerSettings", L"muteGroup", L"comboBox"}),
         L"Framework.ComboBox"},
        {KitPagePath({L"tabControl", L"pageHolder", L"kitInstrumentEditView", L"instrumentSettings",
                      L"midiTriggerSettings", L"isMonoMode", L"comboBox"}),
         L"Framework.ComboBox"},
        {KitPagePath({L"tabControl", L"pageHolder", L"kitInstrumentEditView", L"instrumentSettings",
                      L"midiNoteSettings", L"midiChannel", L"comboBox"}),
         L"Framework.ComboBox"},
        {KitPagePath({L"tabControl", L"pageHolder", L"kitInstrumentEditView", L"instrumentSettings",
                      L"midiNoteSettings", L"midiNote", L"numericUpDown"}),
         L"Framework.NumericUpDown"},
        {KitPagePath({L"tabControl", L"pageHolder", L"kitInstrumentEditView", L"instrumentSettings",
                      L"midiNoteSettings", L"midiNote", L"controlNameLabel"}),
         L"Framework.Label"},
        {KitPagePath({L"tabControl", L"pageHolder", L"kitInstrumentEditView", L"instrumentSettings",
                      L"midiNoteSettings", L"noteOffMode", L"comboBox"}),
         L"Framework.ComboBox"},
        {KitPagePath({L"tabControl", L"pageHolder", L"kitInstrumentEditView", L"instrumentSettings",
                      L"midiNoteSettings", L"gateTime", L"typeSelectorComboBox"}),
         L"Framework.ComboBox"},
        {KitPagePath({L"tabControl", L"pageHolder", L"kitInstrumentEditView", L"instrumentSettings",
                      L"midiNoteSettings", L"gateTime", L"gateTimeNumericUpDown"}),
         L"Framework.NumericUpDown"},
        {KitPagePath({L"kitMidiSettings"}), L"Tessery.KitEditor.KitMidiSettings"},
        // Controls no code binds, there as the kit and instrument pages have them (some hidden).
        {KitPagePath({L"kitLevel"}), L"Tessery.Control.SliderNumericUpDownLabelPanel"},
        {KitPagePath({L"kitLevel", L"slider"}), L"Framework.Slider"},
        {KitPagePath({L"kitNameLabel"}), L"Framework.Label"},
        {PagePath({L"instrumentPage"}, {L"playbackModeButton"}), L"Tessery.MultiStateButton.ThreeStateButton"},
        {PagePath({L"instrumentPage"}, {L"samplePanel", L"sampleControl", L"sampleEditSampleFileTreeSplitter"}),
         L"Framework.SplitterV"},
        {KitPagePath({L"kitMidiSettings", L"midiChannel", L"comboBox"}), L"Framework.ComboBox"},
        {KitPagePath({L"kitMidiSettings", L"programNumber", L"numericUpDown"}), L"Framework.NumericUpDown"},
        {KitPagePath({L"kitMidiSettings", L"programMSB", L"controlNameLabel"}), L"Framework.Label"},
        {KitPagePath({L"kitMidiSettings", L"programLSB", L"numericUpDown"}), L"Framework.NumericUpDown"},
    };
    for (const Row& row : rows)
    {
        // The first name is looked up among the top-level templates, and the others are then
        // followed one level at a time. A control moved to another parent is therefore reported as
        // missing, even if its name still exists somewhere in the skin.
        RCPtr<LControlDescriptor> descriptor = mFactory->FindSkinSubControl(row.path[0]);
        std::string where = Narrow(row.path[0]);
        for (size_t i = 1; i < row.path.size(); ++i)
        {
            // The loop runs to the end of the path without checking each step, so the text
            // gathered beside it is the whole path. A failure says which control was wanted, not
            // at which level the way broke off.
            descriptor = Child(descriptor, row.path[i]);
            where += " > " + Narrow(row.path[i]);
        }
        // Fatal, since the class can't be read from a missing descriptor. A wrong class, in
        // contrast, is only noted, and the remaining rows are still checked.
        ASSERT_TRUE(descriptor) << "missing " << where;
        EXPECT_EQ(Narrow(descriptor->GetClass()), Narrow(row.className)) << where;
    }
}

// What the skin shows of the kit and instrument pages' controls that no code binds: hidden at start where
// the pages have them hidden, and the samples column and the sample browser tied to the splitter between
// them, so that a drag of it shares the width.
TEST_F(EditorResources, PlacesTheControlsNoCodeBinds)
{
    // Descends from the main control to the page holder that both pages share. The result is
    // tested once at the end: a break at any of the four steps leaves nothing to find the pages
    // in.
    const RCPtr<LControlDescriptor> page =
        Child(Child(Child(mFactory->FindSkinSubControl(L"mainControl"), L"viewDevice"), L"tabControl"),
              L"pageHolder");
    ASSERT_TRUE(page);
    const RCPtr<LControlDescriptor> kit = Child(page, L"kitPage");
    const RCPtr<LControlDescriptor> instrument = Child(page, L"instrumentPage");
    ASSERT_TRUE(kit && instrument);
    // These three must exist and must also be hidden. Checking for existence first matters,
    // because a control dropped from the skin is not visible either, but is a different mistake.
    for (const RCPtr<LControlDescriptor>& hidden :
         {Child(kit, L"kitLevel"), Child(kit, L"kitNameLabel"), Child(instrument, L"playbackModeButton")})
    {
        ASSERT_TRUE(hidden);
        EXPECT_FALSE(hidden->GetLayout()->IsVisible()) << Narrow(hidden->GetName());
    }
    const RCPtr<LControlDescriptor> samples = Child(Child(instrument, L"samplePanel"), L"sampleControl");
    ASSERT_TRUE(samples);
    const RCPtr<LControlDescriptor> splitter = Child(samples, L"sampleEditSampleFileTreeSplitter");
    ASSERT_TRUE(splitter);
    // Axis 0 is the horizontal one. The splitter is 10 wide and starts at 360, so it covers 360 to
    // 370 before it is first dragged.
    EXPECT_EQ(splitter->GetLayout()->GetSize(0).absolute, 10);
    EXPECT_EQ(splitter->GetLayout()->GetPosition(0).absolute, 360);
    // The name both neighbours must give as the reference of their layout. With a fixed number in
    // either place, that neighbour would stay where it is when the splitter moves, and a gap or an
    // overlap would open.
    const String tie = L"sampleEditSampleFileTreeSplitter";
    EXPECT_EQ(Narrow(Child(samples, L"samplesListPanel")->GetLayout()->GetSize(0).name), Narrow(tie))
        << "the samples column reaches to the splitter";
    // The left neighbour takes its width from the splitter, while the right one takes its
    // position. The two checks therefore read different parts of the layout, and both are needed
    // for a drag to give one column what it takes from the other.
    EXPECT_EQ(Narrow(Child(samples, L"sampleBrowserPanel")->GetLayout()->GetPosition(0).name), Narrow(tie))
        << "the sample browser starts at the splitter";
}

// Every list and browser of the skin that can hold more rows than it shows has its scroll bar, the
// child "vBar" that the scroll view looks for: 10 wide, drawn over the rows, a channel with a thumb
// and no arrow buttons.
TEST_F(EditorResources, EveryListThatScrollsHasItsBar)
{
    // The control classes that scroll, compared by their full names. A new scrolling class must be
    // added here, or its templates are not asked for a bar.
    const std::vector<std::wstring> scrolling = {L"Tessery.FileSystemTreeView",
                                                 L"Tessery.InstrumentBrowserFileSystemTreeView",
                                                 L"Tessery.SampleBrowser",
                                                 L"Tessery.VelocityRangeListBox",
                                                 L"Tessery.SamplesListBox",
                                                 L"Tessery.KitEditor.KitSizeView.InstrumentScrollView"};
    const auto lookList = [&](const wchar_t* name) { return SkinCatalog::Find(mFactory->GetCatalog().lookLists, name); };
    // Checked before the walk because the looks are compared as pointers further down. If a list
    // were missing from the catalog, its null pointer would equal that of a template that has no
    // look list, and the comparison would pass.
    ASSERT_TRUE(lookList(L"Tessery.ScrollChannel") && lookList(L"Tessery.ScrollThumb"));
    int lists = 0;
    // Called for each descriptor in the tree. The fatal assertions in it leave only this call, so
    // the walk goes on to the next template and one run can report several lists without a proper
    // bar.
    const auto check = [&](const RCPtr<LControlDescriptor>& descriptor)
    {
        const std::wstring type = descriptor->GetClass().GetData();
        // This list is recognised by its control name, whatever its class, so that ordinary list
        // boxes which share its class are not drawn into the check.
        const bool folders = descriptor->GetName() == String(L"folderListBox");
        if (std::find(scrolling.begin(), scrolling.end(), type) == scrolling.end() && !folders)
            return;
        ++lists;
        const std::string where = Narrow(descriptor->GetName()) + " (" + Narrow(descriptor->GetClass()) + ")";
        const RCPtr<LControlDescriptor> bar = Child(descriptor, L"vBar");
        ASSERT_TRUE(bar) << where;
        EXPECT_EQ(Narrow(bar->GetClass()), "Framework.ScrollBar") << where;
        // Horizontal size, the bar's width. Only the absolute term is compared.
        EXPECT_EQ(bar->GetLayout()->GetSize(0).absolute, 10) << where;
        // The bar lies over the rows, so it needs a high place in the drawing order; with a low
        // one the rows could cover it.
        EXPECT_EQ(bar->GetLayout()->GetZOrder(), 9999) << where;
        // Both axes have to be docked, so the bar keeps its place at the list's edge whatever size
        // the list is given.
        EXPECT_TRUE(bar->GetLayout()->GetPosition(0).docked && bar->GetLayout()->GetPosition(1).docked) << where;
        // "dec" and "inc" are the names of the arrow buttons. Neither may exist, since the bar is
        // meant to be a channel with a thumb alone.
        EXPECT_FALSE(Child(bar, L"dec") || Child(bar, L"inc")) << where;
        const RCPtr<LControlDescriptor> channel = Child(bar, L"channel");
        ASSERT_TRUE(channel) << where;
        // Compares identity and not content: the template must use the very list object in the
        // catalog. A second list that happened to hold the same looks would fail.
        EXPECT_EQ(channel->GetSkin()->GetLookList().Get(), lookList(L"Tessery.ScrollChannel").Get()) << where;
        const RCPtr<LControlDescriptor> thumb = Child(channel, L"thumb");
        ASSERT_TRUE(thumb) << where;
        EXPECT_EQ(thumb->GetSkin()->GetLookList().Get(), lookList(L"Tessery.ScrollThumb").Get()) << where;
    };
    ForEachTemplate(mFactory->GetCurrentSkinRoot(), check);
    // The two page browsers of each kind, the kit browser, the kit size list, the two sample lists and
    // the import dialog's folders, and the browsers' own templates.
    EXPECT_GE(lists, 10);
}

// A tab control's button holder and a radio selector count every child as a choice, so they hold
// buttons alone: the pad bank's drum captions live in a panel of their own beside the pads. The pads
// come in pad order, LayoutOrder and TabStop both the pad index, whatever their place on the card.
TEST_F(EditorResources, ChoiceHoldersHoldButtonsAlone)
{
    const RCPtr<LControlDescriptor> root = mFactory->GetCurrentSkinRoot();
    ASSERT_TRUE(root);
    int holders = 0;
    ForEachTemplate(root,
                    [&](const RCPtr<LControlDescriptor>& descriptor)
                    {
                        // The holders are found by name anywhere in the tree, so a new tab control
                        // with a "buttonHolder" comes under the rule by itself. It also raises the
                        // count checked after the walk.
                        if (descriptor->GetName() != String(L"buttonHolder") &&
                            descriptor->GetName() != String(L"sampleSelector"))
                            return;
                        ++holders;
                        const std::string where = Narrow(descriptor->GetParent()->GetName()) + " > " +
                                                  Narrow(descriptor->GetName());
                        // A choice needs at least two buttons. The bound also keeps an empty
                        // holder from passing, as the loop below would then have nothing to check.
                        EXPECT_GT(descriptor->GetSubControls().GetCount(), 1) << where;
                        for (int i = 0; i < descriptor->GetSubControls().GetCount(); ++i)
                            EXPECT_EQ(Narrow(descriptor->GetSubControls()[i]->GetClass()), "Framework.Button")
                                << where << " > " << Narrow(descriptor->GetSubControls()[i]->GetName());
                    });
    // The mode buttons, the pad bank and the cymbal view's positions.
    EXPECT_EQ(holders, 3);

    // The 24 pads in pad order, the position in this array being the pad's index: snareCenter is
    // 0, rideBell 10 and kick2 23. The index is used below for the order of the buttons, their
    // LayoutOrder and TabStop, and the key of the full name, so moving an entry changes what is
    // expected in all of these.
    const wchar_t* const pads[] = {
        L"snareCenter", L"snareRim",  L"tom1Center", L"tom1Rim",    L"tom2Center", L"tom2Rim",
        L"tom3Center",  L"tom3Rim",   L"tom4Center", L"tom4Rim",    L"rideBell",   L"rideBow",
        L"rideEdge",    L"crash1Bow", L"crash1Edge", L"crash2Bow",  L"crash2Edge", L"crash3Bow",
        L"crash3Edge",  L"hiHatBow",  L"hiHatEdge",  L"hiHatPedal", L"kick1",      L"kick2",
    };
    RCPtr<LControlDescriptor> tabs = mFactory->FindSkinSubControl(L"mainControl");
    // "tabControl" appears twice because there are two of them, one inside the other: the first
    // switches between the kit and instrument pages, the second, on the kit page, holds the pad
    // bank.
    for (const wchar_t* name : {L"viewDevice", L"tabControl", L"pageHolder", L"kitPage", L"tabControl"})
        tabs = Child(tabs, name);
    const RCPtr<LControlDescriptor> bank = Child(tabs, L"buttonHolder");
    ASSERT_TRUE(bank);
    // Fatal because the loop runs over the bank's buttons and uses the same index into the array;
    // with 25 buttons it would read past the 24 names.
    ASSERT_EQ(bank->GetSubControls().GetCount(), static_cast<int>(std::size(pads)));
    for (int i = 0; i < bank->GetSubControls().GetCount(); ++i)
    {
        const RCPtr<LControlDescriptor>& pad = bank->GetSubControls()[i];
        // The order of the children is checked apart from LayoutOrder and TabStop. All three must
        // agree with the pad index, so a button moved in the document without its numbers, or the
        // other way round, is caught.
        EXPECT_EQ(Narrow(pad->GetName()), Narrow(pads[i])) << i;
        ASSERT_TRUE(pad->GetLayout()) << i;
        EXPECT_EQ(pad->GetLayout()->GetLayoutOrder(), i) << Narrow(pad->GetName());
        EXPECT_EQ(pad->GetLayout()->GetTabStop(), i) << Narrow(pad->GetName());
    }
    // One caption per drum, beside the pads.
    const RCPtr<LControlDescriptor> captions = Child(tabs, L"padGroupLabels");
    ASSERT_TRUE(captions);
    // Snare, four toms, ride, three crashes and hi-hat make 10; with one caption for kick1 and
    // kick2 together that is 11. The 24 pads and the captions are thus counted separately.
    EXPECT_EQ(captions->GetSubControls().GetCount(), 11);

    // A pad shows its zone; its tool tip is its full name, the one the header shows for it.
    const RCPtr<LStringTable> names = mFactory->GetStringTable(L"Tessery.KitEditor.TabControl|panelDivider");
    // The table with the full names for the header. It holds one item for each pad, whereas the
    // button texts are spread over a table for each pad.
    ASSERT_TRUE(names);
    for (size_t i = 0; i < std::size(pads); ++i)
    {
        // A button's table is named by its holder's class, a bar and the button's name, so the one
        // for the first pad ends in "ButtonHolder|snareCenter".
        const RCPtr<LStringTable> table =
            mFactory->GetStringTable((std::wstring(L"Tessery.KitEditor.TabControl.ButtonHolder|") + pads[i]).c_str());
        ASSERT_TRUE(table) << Narrow(pads[i]);
        String name;
        String tip;
        String zone;
        wchar_t key[16] = {};
        // Two digits with a leading zero, as the table's keys are written: pad 7 asks for ITEM.07
        // and pad 23 for ITEM.23.
        swprintf(key, 16, L"ITEM.%02u", static_cast<unsigned>(i));
        ASSERT_TRUE(names->Lookup(key, name)) << Narrow(key);
        // The same name is stored in two tables, and nothing but this comparison ties them
        // together here. Whoever renames a pad must change both texts.
        EXPECT_TRUE(table->Lookup(L"TOOLTIP", tip) && tip == name) << Narrow(pads[i]) << ": " << Narrow(tip);
        // The zone's wording is left free, but it must not be empty, or the pad would have nothing
        // written on it.
        EXPECT_TRUE(table->Lookup(L"LABEL", zone) && !zone.IsEmpty()) << Narrow(pads[i]);
    }
}

// The main window's limits: the window is resizable between them and never maximised.
TEST_F(EditorResources, MainControlKeepsTheWindowLimits)
{
    const RCPtr<LControlDescriptor> main = mFactory->FindSkinSubControl(L"mainControl");
    ASSERT_TRUE(main);
    const LLayoutDescriptor& layout = *main->GetLayout();
    // Rows by axis, width first. The order in each row is size, minimum, maximum, so the width
    // starts at 1024 between 873 and 1200, and the height at 700 between 650 and 1200. A new
    // starting size has to stay within the limits of its own row.
    const double expected[2][3] = {{1024, 873, 1200}, {700, 650, 1200}}; // size, minimum, maximum
    for (int axis = 0; axis < 2; ++axis)
    {
        LLayoutDescriptor::SizeLimitSpec minimum, maximum;
        // Fills both limits and returns 0 on success. It is fatal because the comparisons below
        // would otherwise read limits that were not filled in.
        ASSERT_EQ(layout.GetAxisSizeLimits(axis, minimum, maximum), 0);
        EXPECT_EQ(layout.GetSize(axis).absolute, expected[axis][0]) << axis;
        EXPECT_EQ(minimum.absolute, expected[axis][1]) << axis;
        EXPECT_EQ(maximum.absolute, expected[axis][2]) << axis;
        // A relative part would tie the window to the screen.
        EXPECT_EQ(layout.GetSize(axis).relative, 0) << axis;
    }
}

// Texts the code looks up by key, with the English text where the code compares or shows it as
// written.
TEST_F(EditorResources, HasEveryTextTheCodeLooksUp)
{
    // One text the code relies on. The three states of the last member differ: a null pointer asks
    // only that the key exists, an empty string that the text is empty, and other values that it
    // matches exactly.
    struct Row
    {
        const wchar_t* table;
        const wchar_t* key;
        const wchar_t* text; // null: any text, even empty
    };
    // Most tables are named after a parent's class and a control, with a bar between them; the
    // application's own texts are in "|Tessery", with nothing before the bar, and the framework's
    // in "Framework". The texts are compared to the last character, so blanks, line breaks and
    // placeholders such as %s count as well.
    const Row rows[] = {
        {L"Tessery.KitInstrumentEditView.LayersPanel.LayerLoadPanel|layerName", L"LAYER_A_LABEL", L"LAYER A"},
        {L"Tessery.KitInstrumentEditView.LayersPanel.LayerLoadPanel|layerName", L"LAYER_B_LABEL", L"LAYER B"},
        {L"Tessery.KitEditor|kitNameLabel", L"LABEL", L"UNTITLED"},
        {L"Tessery.KitEditor|kitNameLabel", L"LABEL_WITH_VALUE", L"%s"},
        {L"|Tessery", L"GHK.NID_EDIT_COPY_REQ", L"Ctrl+VKEY_C"},
        {L"|Tessery", L"GHK.NID_EDIT_CUT_REQ", L"Ctrl+VKEY_X"},
        {L"|Tessery", L"GHK.NID_EDIT_DELETE_REQ", L"VKEY_DELETE"},
        {L"|Tessery", L"GHK.NID_EDIT_PASTE_REQ", L"Ctrl+VKEY_V"},
        {L"|Tessery", L"GHK.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", L"Ctrl+VKEY_O"},
        {L"|Tessery", L"GHK.NID_MENU_FILE_SAVE_PRESET_TO_FILE", L"Ctrl+VKEY_S"},
        {L"|Tessery", L"HARDWARE_NOT_FOUND_ON_STARTUP_MESSAGEBOX_TEXT",
         L"The Kestro Hardware could not be found."},
        {L"|Tessery", L"HARDWARE_NOT_FOUND_ON_STARTUP_MESSAGEBOX_CAPTION", L"Error"},
        {L"|Tessery", L"HARDWARE_CONFIG_ERROR_MESSAGE",
         L"The Kestro Hardware did not answer the search for connected devices. Check that the module is "
         L"connected and switched on, then start the editor again."},
        {L"|Tessery", L"HARDWARE_CONFIG_ERROR_TITLE", L"Hardware Configuration Error"},
        {L"|Tessery", L"DEVICE_DISCONNECTED_MESSAGEBOX_TEXT", nullptr},
        {L"|Tessery", L"DEVICE_DISCONNECTED_MESSAGEBOX_CAPTION", L"Device Disconnected"},
        {L"|Tessery", L"DEVICE_RECONNECTED_MESSAGEBOX_TEXT", nullptr},
        {L"|Tessery", L"DEVICE_RECONNECTED_MESSAGEBOX_CAPTION", L"Device Reconnected"},
        {L"|Tessery", L"URL_USER_GUIDE", nullptr},
        {L"|Tessery", L"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_TEXT", L"The user guide failed to open."},
        {L"|Tessery", L"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_CAPTION", L"Open User Guide Failed"},
        // A file filter is SEGMENT_1, the extension, ")|*.", the extension again, SEGMENT_2.
        {L"|Tessery", L"KIT_FILE_EXTENSION", L"kkt"},
        {L"|Tessery", L"KIT_FILE_FILTER_SEGMENT_1", L"Quorel Kestro Kit File (*."},
        {L"|Tessery", L"KIT_FILE_FILTER_SEGMENT_2", L"|All Files (*.*)|*.*"},
        {L"|Tessery", L"INSTRUMENT_FILE_EXTENSION", L"kin"},
        {L"|Tessery", L"INSTRUMENT_FILE_FILTER_SEGMENT_1", L"Quorel Kestro Instrument File (*."},
        {L"|Tessery", L"INSTRUMENT_FILE_FILTER_SEGMENT_2", L"|All Files (*.*)|*.*"},
        {L"|Tessery", L"DRIVE_CONTENT_FILE_EXTENSION", L"bin"},
        {L"|Tessery", L"DRIVE_CONTENT_FILE_FILTER_SEGMENT_1",
         L"Quorel Kestro Factory Content Update File (*."},
        {L"|Tessery", L"DRIVE_CONTENT_FILE_FILTER_SEGMENT_2", L"|All Files (*.*)|*.*"},
        {L"|Tessery", L"USER_CONTENT_FILE_EXTENSION", L"zip"},
        {L"|Tessery", L"USER_CONTENT_FILE_FILTER_SEGMENT_1", L"Quorel Kestro User Content File (*."},
        {L"|Tessery", L"USER_CONTENT_FILE_FILTER_SEGMENT_2", L"|All Files (*.*)|*.*"},
        {L"|Tessery", L"LOAD_PRESET_DIALOG_TITLE", L"Select Preset File"},
        {L"|Tessery", L"SAVE_PRESET_DIALOG_TITLE", L"Select Save Location"},
        {L"|Tessery", L"IMPORT_DRIVE_CONTENT_DIALOG_TITLE", L"Select Quorel Factory Content Update File"},
        {L"|Tessery", L"IMPORT_USER_CONTENT_FILE_DIALOG_TITLE", L"Select Exported User Instrument File"},
        {L"|Tessery", L"IMPORT_DRIVE_STATUS_TEXT", L"Updating Quorel Factory Content..."},
        // The content import's steps, each formatted with the record's path.
        {L"|Tessery", L"IMPORT_DRIVE_CONTENT_ADDING_FILE_STATUSBAR_TEXT", L"Adding %s ..."},
        {L"|Tessery", L"IMPORT_DRIVE_CONTENT_ADDING_FOLDER_STATUSBAR_TEXT", L"Adding Folder %s ..."},
        {L"|Tessery", L"IMPORT_DRIVE_CONTENT_REMOVING_FOLDER_STATUSBAR_TEXT", L"Removing %s ..."},
        {L"|Tessery", L"IMPORT_DRIVE_CONTENT_REMOUNTING_STATUSBAR_TEXT", L"Remounting drives..."},
        {L"|Tessery", L"IMPORT_DRIVE_CONTENT_MESSAGE_BOX_CAPTION", L"Quorel Factory Content Update"},
        {L"|Tessery", L"IMPORT_DRIVE_CONTENT_SUCCESS_MESSAGE_BOX_TEXT", nullptr},
        {L"|Tessery", L"IMPORT_DRIVE_CONTENT_ERROR_MESSAGE_BOX_TEXT", nullptr},
        {L"|Tessery", L"NEW_KIT_EDITOR_MESSAGE_BOX_TITLE", L"New Kit"},
        {L"|Tessery", L"NEW_KIT_EDITOR_MESSAGE_BOX_TEXT", nullptr},
        {L"|Tessery", L"NEW_INSTRUMENT_EDITOR_MESSAGE_BOX_TITLE", L"New Instrument"},
        {L"|Tessery", L"NEW_INSTRUMENT_EDITOR_MESSAGE_BOX_TEXT", nullptr},
        // The browsers' root rows; the misspelt keys are the ones the code asks for.
        {L"|Tessery", L"KIT_BROWSER_USER_FILES_STRING", L"USER KITS "}, // the blank is the text's own
        {L"|Tessery", L"KIT_BROWSER_FACTORY_FILES_STRING", L"PRESET KITS"},
        {L"|Tessery", L"INSTRURMENT_BROWSER_USER_FILES_STRING", L"USER INSTRUMENTS"},
        {L"|Tessery", L"INSTRURMENT_BROWSER_FACTORY_FILES_STRING", L"PRESET INSTRUMENTS"},
        {L"|Tessery", L"SAMPLE_BROWSER_USER_FILES_STRING", L"USER SAMPLES"},
        {L"|Tessery", L"SAMPLE_BROWSER_FACTORY_FILES_STRING", L"PRESET SAMPLES"},
        {L"|Tessery", L"MAX_ZONE_ERROR_MESSAGE_BOX_TITLE", L"Add New Sample Error"},
        {L"|Tessery", L"MAX_ZONE_ERROR_MESSAGE_BOX_TEXT", L"Maximum Number of Samples (255) Reached"},
        {L"|Tessery", L"EDIT_VELOCITY_INVALID_RANGE_MESSAGE_BOX_TITLE", L"Invalid Velocity Range"},
        {L"|Tessery", L"EDIT_VELOCITY_INVALID_RANGE_MESSAGE_BOX_START_LESS_THAN_END_TEXT", nullptr},
        {L"|Tessery", L"EDIT_VELOCITY_INVALID_RANGE_MESSAGE_BOX_RANGE_ALREADY_EXISTS_TEXT", nullptr},
        // The main menu: the device view checks the mode items by their text.
        {L"Tessery.MainControl|mainMenu", L"MENU_LABEL.00", L"File"},
        {L"Tessery.MainControl|mainMenu", L"CONTEXT_MENU0.00.NID_MENU_FILE_NEW_PRESET", L"New|New"},
        {L"Tessery.MainControl|mainMenu", L"CONTEXT_MENU0.01.NID_MENU_FILE_LOAD_PRESET_FROM_FILE",
         L"Open|Open"},
        {L"Tessery.MainControl|mainMenu", L"CONTEXT_MENU0.02.-", L""},
        {L"Tessery.MainControl|mainMenu", L"CONTEXT_MENU0.03.NID_MENU_FILE_SAVEAS_PRESET_TO_FILE",
         L"Save As|Save As"},
        {L"Tessery.MainControl|mainMenu", L"CONTEXT_MENU0.05.NID_IMPORT_DRIVE_CONTENT_REQ", nullptr},
        {L"Tessery.MainControl|mainMenu", L"CONTEXT_MENU0.07.NID_IMPORT_USER_LIBARY_REQ", nullptr},
        {L"Tessery.MainControl|mainMenu", L"CONTEXT_MENU0.09.NID_MENU_FILE_NEW_QUICK_INSTRUMENT_REQ",
         nullptr},
        {L"Tessery.MainControl|mainMenu", L"CONTEXT_MENU0.11.NID_MENU_FILE_EXIT_REQ", L"Exit|Exit"},
        {L"Tessery.MainControl|mainMenu", L"MENU_LABEL.01", L"Mode"},
        {L"Tessery.MainControl|mainMenu", L"CONTEXT_MENU1.00.NID_KIT_MODE_REQ", L"Kit Editor|Kit Editor"},
        {L"Tessery.MainControl|mainMenu", L"CONTEXT_MENU1.01.NID_INSTRUMENT_MODE_REQ",
         L"Instrument Editor|Instrument Editor"},
        {L"Tessery.MainControl|mainMenu", L"MENU_LABEL.02", L"Help"},
        {L"Tessery.MainControl|mainMenu", L"CONTEXT_MENU2.00.NID_MENU_HELP_OPEN_USERGUIDE_REQ", nullptr},
        {L"Tessery.MainControl|mainMenu", L"CONTEXT_MENU2.01.NID_MENU_HELP_ABOUT_REQ", nullptr},
        {L"Tessery.MainControl.DeviceView|UIUnavailableLabel", L"LABEL",
         L"Please Wait for Update to Complete...\nDo Not Touch Your Kestro Module."},
        {L"Tessery|dialogAbout", L"LABEL", nullptr},
        // The about dialog fills both labels itself.
        {L"Tessery.DialogAbout|labelProduct", L"LABEL", L""},
        {L"Tessery.DialogAbout|labelCopyright", L"LABEL", L""},
        {L"Tessery.Dialog.ChangeModes|informationLabel", L"LABEL",
         L"You will lose any unsaved changes. Are you sure you would like to switch Modes?"},
        {L"Tessery.Dialog.ChangeModes|buttonYes", L"LABEL", L"YES"},
        {L"Tessery.Dialog.ChangeModes|buttonNo", L"LABEL", L"NO"},
        // The sample panel and its two lists look these up in their own tables.
        {L"Tessery.SampleSettings|sampleControl", L"ADD_ZONE_STATUS_BAR_TEXT", L"Adding Sample: %s"},
        {L"Tessery.SampleSettings|sampleControl", L"ANALYSING_SAMPLE_STATUS_BAR_TEXT",
         L"Analysing Sample: %s"},
        {L"Tessery.SampleSettings|sampleControl", L"ERROR_SAMPLE_NOT_VALID_ERROR_MESSAGEBOX_CAPTION",
         nullptr},
        {L"Tessery.SampleSettings|sampleControl", L"ERROR_SAMPLE_NOT_VALID_ERROR_MESSAGEBOX_TEXT", nullptr},
        {L"Tessery.SampleSettings|sampleControl", L"LOADING_MSAMPLE_STATUS_BAR_TEXT", nullptr},
        {L"Tessery.SampleSettings|sampleControl", L"REMOVE_ZONE_STATUS_BAR_TEXT", L"Removing Sample: %s"},
        {L"Tessery.SampleSettings|sampleControl", L"REMOVING_ALL_ZONES_STATUS_BAR_TEXT", nullptr},
        {L"Tessery.SampleSettings|sampleControl", L"AUTO_MAP_SAMPLES_STATUS_BAR_TEXT", nullptr},
        {L"Tessery.SampleSettings|sampleControl", L"ERROR_AUTOMAPPING_SAMPLES_MESSAGE_BOX_TEXT", nullptr},
        {L"Tessery.SampleSettings|sampleControl", L"ERROR_AUTOMAPPING_SAMPLES_MESSAGE_BOX_CAPTION", nullptr},
        {L"Tessery.SampleSettings|sampleControl", L"REFRESH_BROWSER_STATUS_BAR_TEXT", nullptr},
        {L"Tessery.InstrumentEditor.SampleControl.SamplesListPanel|samplesListBox",
         L"CONTEXT_MENU_REMOVE_ZONE", L"Remove"},
        {L"Tessery.InstrumentEditor.SampleControl.SamplesListPanel|samplesListBox", L"REMOVE_ITEM_CAPTION",
         L"Remove Sample"},
        {L"Tessery.InstrumentEditor.SampleControl.SamplesListPanel|samplesListBox",
         L"REMOVE_SINGLE_ITEM_TEXT", L"Are you sure you want to remove sample:\n%s ?"},
        {L"Tessery.InstrumentEditor.SampleControl.SamplesListPanel|samplesListBox", L"REMOVE_ITEM_TEXT",
         nullptr},
        {L"Tessery.InstrumentEditor.SampleControl.SamplesListPanel|samplesListBox",
         L"ADD_NEW_SAMPLE_STATUS_BAR_TEXT", L"Adding New Samples..."},
        {L"Tessery.InstrumentEditor.SampleControl.VelocityRangePanel|velocityRangeListBox",
         L"CONTEXT_MENU_REMOVE_VELOCITY_RANGE", L"Remove"},
        {L"Tessery.InstrumentEditor.SampleControl.VelocityRangePanel|velocityRangeListBox",
         L"CONTEXT_MENU_EDIT_VELOCITY_RANGE", L"Edit"},
        {L"Tessery.InstrumentEditor.SampleControl.VelocityRangePanel|velocityRangeListBox",
         L"REMOVE_ITEM_CAPTION", L"Remove Velocity Range"},
        {L"Tessery.InstrumentEditor.SampleControl.VelocityRangePanel|velocityRangeListBox",
         L"REMOVE_ITEM_TEXT", L"Are you sure you want to remove all zones in this velocity range? "},
        // The global effects: captions, units and the last item of each type list.
        {L"Tessery.GlobalFX|reverb", L"SIZE_LABEL", L"SIZE"},
        {L"Tessery.GlobalFX.Reverb|typeComboBox", L"ITEM.00", L"OFF"},
        {L"Tessery.GlobalFX.Reverb|typeComboBox", L"ITEM.22", L"WrmStudio"},
        {L"Tessery.GlobalFX|multiFX1", L"LEFT_FEEDBACK_LABEL", L"FEEDBACK (L)"},
        {L"Tessery.GlobalFX|multiFX2", L"LABEL", L"FX2"},
        {L"Tessery.GlobalFX.MultiFX|typeComboBox", L"ITEM.17", L"Ping Pong Delay"},
        {L"Tessery.GlobalFX|EqCompressor", L"AMOUNT_LABEL", L"THRESHOLD"},
        {L"Tessery.Control.ComboBoxLabelPanel.CompressorType|comboBox", L"ITEM.14", L"Rock 3"},
        {L"Tessery.GlobalFX.EqCompressor|eqTypeComboBox", L"ITEM.01", L"EQ ON"},
        {L"Tessery.GlobalFX.EqCompressor.Eq|lowBandGain", L"LABEL_UNITS", L"dB"},
        {L"Tessery.GlobalFX.EqCompressor.Compressor|amount", L"LABEL_UNITS", L"dB"},
        // Start-up failures read these from the framework's table.
        {L"Framework", L"STARTUP_ERROR", nullptr},
        {L"Framework", L"STARTUP_ERROR_CAPTION", nullptr},
        {L"Framework", L"EXCEPTION_ID", nullptr},
        // The settings panels' captions, and a combo box's items from its own table.
        {L"Tessery.KitInstrumentEditView.InstrumentSettings|fXSettingsPanel", L"REVERB_LABEL", L"REVERB"},
        {L"Tessery.KitInstrumentEditView.InstrumentSettings|fXSettingsPanel", L"FX1_LABEL", L"FX1"},
        {L"Tessery.KitInstrumentEditView.InstrumentSettings|fXSettingsPanel", L"FX2_LABEL", L"FX2"},
        {L"Framework.Panel|midiNote", L"LABEL", L"MIDI NOTE"},
        {L"Tessery.Control.ComboBoxLabelPanel.MidiChannel|comboBox", L"ITEM.15", L"16"},
        {L"Tessery.Control.GateTime|typeSelectorComboBox", L"ITEM.11", L"OFF"},
        {L"Tessery.KitEditor|kitMidiSettings", L"PROGRAM_NUMBER_LABEL", L"PROGRAM:"},
        {L"Tessery.KitEditor|kitMidiSettings", L"PROGRAM_MSB_LABEL", L"MSB:"},
        {L"Tessery.KitEditor|kitMidiSettings", L"PROGRAM_LSB_LABEL", L"LSB:"},
    };
    for (const Row& row : rows)
    {
        const RCPtr<LStringTable> table = mFactory->GetStringTable(row.table);
        ASSERT_TRUE(table) << "no table " << Narrow(row.table);
        String text;
        // The key must exist even where the wording is left open. A missing key ends the test, so
        // the rows after it are not reported in that run.
        ASSERT_TRUE(table->Lookup(row.key, text)) << Narrow(row.table) << " has no " << Narrow(row.key);
        // Skips the comparison for texts that may be reworded freely. Use this for a message
        // nobody compares, and give the text where the code depends on it.
        if (row.text == nullptr)
            continue;
        // Both sides are narrowed so that a failure prints them as readable text.
        EXPECT_EQ(Narrow(text), Narrow(row.text)) << Narrow(row.key);
    }
}

// The EQ's frequency list: 100 entries through the five the module shows itself, each higher than
// the one before, in the module's own form ("966 Hz", "1.1k Hz").
TEST_F(EditorResources, FrequencyListRisesThroughItsFixedPoints)
{
    const RCPtr<LStringTable> table =
        mFactory->GetStringTable(L"Tessery.Control.KnobComboBoxLabelPanel|comboBox");
    ASSERT_TRUE(table);
    // Points of the list whose text is known beforehand. The rise between them is checked
    // separately below, so the other 95 entries are held only by their order and form.
    const struct
    {
        int index;
        const char* text;
    } fixed[] = {{0, "20 Hz"}, {9, "50 Hz"}, {37, "1.0k Hz"}, {59, "4.0k Hz"}, {99, "18.5k Hz"}};
    std::vector<std::string> texts;
    // Reads ITEM.00 to ITEM.99 and stops at the first gap, since the later checks index the texts
    // by number.
    for (int i = 0; i < 100; ++i)
    {
        wchar_t key[16];
        swprintf(key, 16, L"ITEM.%02d", i);
        String text;
        ASSERT_TRUE(table->Lookup(key, text)) << i;
        texts.push_back(Narrow(text));
    }
    String past;
    // The next key the same pattern would give. Its absence proves that the list ends at 100
    // entries, which the loop above alone would not show.
    EXPECT_FALSE(table->Lookup(L"ITEM.100", past));
    for (const auto& point : fixed)
        EXPECT_EQ(texts[point.index], point.text) << point.index;
    // Starts at 0, so the first entry must be above 0. It also makes an unreadable text fail: its
    // frequency stays 0, and that is never greater than the previous one.
    double previous = 0;
    for (size_t i = 0; i < texts.size(); ++i)
    {
        unsigned whole = 0;
        unsigned tenth = 0;
        // Receives the number of characters read once the whole pattern has matched. It stays 0 if
        // the text breaks off earlier, which is why it is compared with the text's length as well
        // as the count of numbers.
        int used = 0;
        double hz = 0;
        // The k form is tried first: "1.1k Hz" gives 1 and 1, so 1 x 1000 + 1 x 100 = 1100. "966
        // Hz" stops at the missing point and falls to the second pattern, giving 966. The %n is
        // not counted in the result, so the expected counts are 2 and 1. Two decimals as in "1.25k
        // Hz" fail on tenth < 10, and a plain "1000 Hz" fails because thousands must use the k
        // form.
        if (std::sscanf(texts[i].c_str(), "%u.%uk Hz%n", &whole, &tenth, &used) == 2 &&
            used == static_cast<int>(texts[i].size()) && tenth < 10)
            hz = whole * 1000.0 + tenth * 100.0;
        else if (std::sscanf(texts[i].c_str(), "%u Hz%n", &whole, &used) == 1 &&
                 used == static_cast<int>(texts[i].size()) && whole < 1000)
            hz = whole;
        // Strictly greater, so two neighbours with the same text fail too: after 1100 a second
        // "1.1k Hz" is refused. The text is printed with its index, as a misformed entry and one
        // out of order both end here.
        ASSERT_GT(hz, previous) << i << " \"" << texts[i] << "\"";
        previous = hz;
    }
}

namespace
{

// Resource enumerators are called with the system's calling convention, which a lambda does not have
// in a 32-bit build.
BOOL CALLBACK CollectResourceName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list)
{
    // A resource may be known by a number instead of a name, and the number is then carried in the
    // pointer itself. Reading it as a string would access an invalid address, so such entries are
    // left out. The last parameter carries the caller's vector through the system call, and the
    // name is copied into it because it need not outlast the callback.
    if (!IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<std::wstring>*>(list)->push_back(name);
    // Returning TRUE asks for the next name; FALSE would end the enumeration after the first.
    return TRUE;
}

} // namespace

// Every "GDIPLUS" resource decodes, and every picture the skin cuts from one lies inside it.
TEST_F(EditorResources, EveryImageDecodesAndHoldsWhatTheSkinCutsFromIt)
{
    std::vector<std::wstring> names;
    // The null module again means this program. The call returns after the callback has been run
    // for the names, so the local vector is filled and no longer referred to from outside.
    EnumResourceNamesW(nullptr, L"GDIPLUS", &CollectResourceName, reinterpret_cast<LONG_PTR>(&names));
    ASSERT_FALSE(names.empty());
    for (const std::wstring& name : names)
    {
        // The prefix makes the loader read from the program's resources instead of a file on disk.
        const ConstRCPtr<LBitmap> bitmap = LBitmap::Load(String(LXmlSource::kResourcePrefix) + name.c_str());
        ASSERT_TRUE(bitmap) << Narrow(name.c_str());
        EXPECT_GT(bitmap->GetWidth(), 0);
        EXPECT_GT(bitmap->GetHeight(), 0);
    }
    // The first loop covers the images by themselves, used or not; this one starts from the skin's
    // parts, so it also finds a part that names an image the program does not have.
    for (const auto& [partName, part] : mFactory->GetCatalog().parts)
    {
        // A part's image and its mask are separate references, each with its own path and
        // rectangle, and the same rules hold for both.
        for (const ImageReference* image : {&part->GetImage(), &part->GetMask()})
        {
            // A part without a picture, or a picture without a mask, leaves the path empty and has
            // nothing to cut.
            if (image->path.IsEmpty())
                continue;
            const ConstRCPtr<LBitmap> bitmap = LBitmap::Load(image->path);
            ASSERT_TRUE(bitmap) << Narrow(partName) << ": " << Narrow(image->path);
            // The rectangle may touch the edge but not cross it: x 96 with width 32 needs a bitmap
            // at least 128 wide, and exactly 128 is enough. The line below does the same for the
            // height.
            EXPECT_LE(image->x + image->width, bitmap->GetWidth()) << Narrow(partName);
            EXPECT_LE(image->y + image->height, bitmap->GetHeight()) << Narrow(partName);
        }
    }
}

// Loads the icon and the two cursors by number from the program itself. The numbers are the
// resource identifiers in the script, so renumbering there has to be repeated here.
TEST_F(EditorResources, HasTheIconAndBothDropCursors)
{
    const HINSTANCE program = GetModuleHandleW(nullptr);
    // Loaded without the shared flag, so the handle belongs to this test and has to be destroyed
    // below.
    const HANDLE icon = LoadImageW(program, MAKEINTRESOURCEW(2002), IMAGE_ICON, 32, 32, 0);
    EXPECT_NE(icon, nullptr);
    if (icon)
        DestroyIcon(static_cast<HICON>(icon));
    // LoadCursorW returns shared cursors, which the system keeps; unlike the icon they must not be
    // destroyed here.
    for (const int cursor : {102, 103})
        EXPECT_NE(LoadCursorW(program, MAKEINTRESOURCEW(cursor)), nullptr) << cursor;
}

// The registry key comes from CompanyName, the factory's name from ProductName, and the about dialog
// shows ProductVersion and LegalCopyright.
TEST_F(EditorResources, VersionBlockNamesTheApplicationOfTheDocuments)
{
    // Holds the version block against the name in the loaded catalog. Two empty strings would be
    // equal as well, so the next line also asks for the literal name.
    EXPECT_EQ(Narrow(VersionString(L"ProductName")), Narrow(mFactory->GetCatalog().applicationName));
    EXPECT_EQ(Narrow(VersionString(L"ProductName")), "Tessery");
    EXPECT_FALSE(VersionString(L"CompanyName").IsEmpty());
    // The version's number is not fixed, so that it can be raised without touching the test; a
    // point in the text is enough to tell it from an empty or unfilled entry.
    EXPECT_NE(Narrow(VersionString(L"ProductVersion")).find('.'), std::string::npos);
    EXPECT_FALSE(VersionString(L"LegalCopyright").IsEmpty());
}

} // namespace
