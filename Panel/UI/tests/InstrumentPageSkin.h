/*
 * Builds the skin of an instrument page as XML text and registers the control classes that the
 * text names. Small helpers make parameters and number fields, larger ones nest them into views,
 * and InstrumentPageFragment joins the views into a page. These functions only return strings, so
 * a test puts the result into its skin and calls RegisterInstrumentPageTypes on its factory before
 * creating controls. Type names must match the registration table, and child names must match the
 * paths that tests look up. The notification log at the end is independent of the skin and records
 * what controls send.
 */
#pragma once
// Skin fragments and control types of the instrument page for its tests: the cymbal view as the
// editor's skin builds it (selector, enable buttons, six rows of two range fields, row 6 and its
// buttons hidden), the pedal view, and the instrument page around them with its labels and the
// browser tree, whose height is tied to the cymbal view as in the editor's skin.

#include "NBFramework/Controls/Label.h"
#include "NBFramework/Controls/Panel.h"
#include "NBFramework/Controls/RadioSelector.h"
#include "Panel/UI/InstrumentPage/InstrumentPanel.h"
#include "Panel/UI/InstrumentPage/PedalRangesPanel.h"
#include "Panel/UI/Browsers/SampleBrowserTreeView.h"
#include "Panel/UI/InstrumentPage/SampleControlPanel.h"
#include "Panel/UI/InstrumentPage/SamplesListBox.h"
#include "Panel/UI/InstrumentPage/VelocityRangeListBox.h"
#include "Panel/UI/tests/EditorHarness.h"

namespace EditorTest
{

// Where the cymbal view sits in the page fragment, and the browser's top.
constexpr int kCymbalViewTop = 300;
// Also sets the page's height: 300 + 325 = 625, so the cymbal view ends exactly at the page's
// bottom edge.
constexpr int kCymbalViewHeight = 325;
constexpr int kBrowserTop = 40;

inline std::string CreateParams(const std::string& params)
{
    return "<CreateParamList>" + params + "</CreateParamList>";
}

// The value goes into the XML as it stands, so a caller must pass text that is already valid
// there.
inline std::string CreateParam(const std::string& id, const std::string& type, const std::string& value)
{
    return "<CreateParam ID=\"" + id + "\" Type=\"" + type + "\">" + value + "</CreateParam>";
}

// The result starts with a space because it is appended straight after other attributes. Rows 1 to
// 5 get nothing and keep the default visibility.
inline std::string Hidden(int row) { return row == 6 ? " IsVisible=\"False\"" : ""; }

// The parts fill the 46 x 22 field exactly: a text box 36 wide, then two buttons 10 wide and 11
// high, one above the other.
inline std::string RangeFieldFragment(const std::string& name, int x)
{
    return Template("Framework.NumericUpDown", name, Placement(x, 0, 46, 22) + " TabStop=\"1\"",
                    Template("Framework.TextBox", "textBox", Placement(0, 0, 36, 22) + " TabStop=\"1\"") +
                        Template("Framework.Button", "buttonUp", Placement(36, 0, 10, 11)) +
                        Template("Framework.Button", "buttonDown", Placement(36, 11, 10, 11)));
}

// "Tessery.InstrumentEditor.CymbalView", 260 x 325 at y.
inline std::string CymbalViewFragment(int y)
{
    std::string selector;
    std::string enable;
    std::string rows;
    // One pass adds row n to all three columns. They share the step of 34, so a selector button,
    // its range fields and its enable button start at the same height; row 6 starts at 170.
    for (int n = 1; n <= 6; ++n)
    {
        const std::string number = std::to_string(n);
        // Only the first button gets an initial value, so the radio group starts with sample 1
        // chosen.
        const std::string radio = CreateParam("IS_RADIO", "String", "true") +
                                  CreateParam("AUTO_VALUE_SET", "String", "true") +
                                  (n == 1 ? CreateParam("INITIAL_VALUE", "Real", "1") : std::string());
        selector += Template("Framework.Button", "mSample" + number + "Button",
                             Placement(0, 34 * (n - 1), 112, 28) + " LayoutOrder=\"" + std::to_string(n - 1) +
                                 "\"" + Hidden(n),
                             CreateParams(radio));
        // Rows 1 to 3 get no enable button, as the cymbal view shows at least three ranges. The
        // names repeat those of the selector's buttons, which works because the two sets have
        // different parents, so look them up through the parent. These buttons switch
        // independently and therefore lack IS_RADIO.
        if (n >= 4)
            enable += Template("Framework.Button", "mSample" + number + "Button",
                               Placement(0, 34 * (n - 1), 20, 20) + Hidden(n),
                               CreateParams(CreateParam("AUTO_VALUE_SET", "String", "true")));
        // Both fields have the same names in each row, so a field is found only through its row,
        // as in "mSample2/startRange". The second field starts at 60, which leaves 14 between the
        // two.
        rows += Template("Tessery.RangesView", "mSample" + number,
                         Placement(0, 34 * (n - 1), 110, 22) + Hidden(n),
                         RangeFieldFragment("startRange", 0) + RangeFieldFragment("endRange", 60));
    }
    // The three columns lie side by side within the width of 260: the selector from 0 to 112, the
    // ranges from 116 to 226 and the enable buttons from 230 to 254.
    return Template("Tessery.InstrumentEditor.CymbalView", "cymbalView",
                    Placement(0, y, 260, kCymbalViewHeight),
                    Template("Tessery.InstrumentEditor.CymbalView.RadioButtonSelector", "sampleSelector",
                             Placement(0, 20, 112, 210), selector) +
                        Template("Tessery.InstrumentEditor.CymbalView.RangesView", "rangesView",
                                 Placement(116, 20, 110, 210), rows) +
                        Template("Tessery.InstrumentEditor.CymbalView.MSampleEnableView", "sampleEnableView",
                                 Placement(230, 20, 24, 210), enable));
}

// The sample control panel as the page holds it ("samplePanel" > "sampleControl"), with its two
// lists and its buttons; withBrowser: the sample-browser panel too, a real sample browser with the
// import button.
inline std::string SamplePanelFragment(bool withBrowser = false)
{
    // Both lists differ only in type and name. Each carries its own "templateItem", from which its
    // rows are made.
    const auto list = [](const std::string& type, const std::string& name)
    {
        return Template(
            type, name, Placement(0, 20, 150, 200),
            Template("Framework.ListBoxItem", "templateItem", "XSizeAbs=\"150\" YSizeAbs=\"14\""));
    };
    // The nesting is part of the contract, since tests reach the controls by paths such as
    // "samplePanel/sampleControl/sampleBrowserPanel/sampleBrowser". The optional browser panel
    // starts at 240, right below the two list panels.
    return Template(
        "Framework.Panel", "samplePanel", Placement(300, 60, 300, 240),
        Template(
            "Tessery.SampleSettings.SampleControl", "sampleControl", Placement(0, 0, 300, 240),
            Template(
                "Framework.Panel", "samplesListPanel", Placement(0, 0, 150, 240),
                list("Tessery.SamplesListBox", "samplesListBox") +
                    Template("Framework.Button", "roundRobinModeToggleButton", Placement(0, 222, 70, 16)) +
                    Template("Framework.Button", "autoPreviewButton", Placement(75, 222, 70, 16))) +
                Template(
                    "Framework.Panel", "velocityRangePanel", Placement(150, 0, 150, 240),
                    list("Tessery.VelocityRangeListBox", "velocityRangeListBox") +
                        Template("Framework.Button", "addVelocityRangeButton", Placement(0, 222, 70, 16))) +
                (withBrowser
                     ? Template(
                           "Framework.Panel", "sampleBrowserPanel", Placement(0, 240, 300, 60),
                           Template("Tessery.SampleBrowser", "sampleBrowser", Placement(0, 0, 300, 40),
                                    Template("Framework.TreeViewItem", "templateItem",
                                             "XSizeAbs=\"300\" YSizeAbs=\"14\"")) +
                               Template("Framework.Button", "importSamplesButton", Placement(0, 40, 100, 16)))
                     : std::string())));
}

// "Tessery.InstrumentEditor" named name: the labels, the browser ending at the cymbal view, the
// cymbal view and the pedal view in its place, and the extra children given. The browser is a plain
// panel, or a tree of browserClass with its row template.
inline std::string InstrumentPageFragment(const std::string& name, const std::string& extra = std::string(),
                                          const std::string& browserClass = "Framework.Panel")
{
    // A plain panel has no rows and gets no template. Any other class is taken to be a tree, whose
    // rows span its client width and hold a check box. That class is not in the table below, so
    // the test has to register it itself.
    const std::string rows =
        browserClass == "Framework.Panel"
            ? std::string()
            : Template("Framework.TreeViewItem", "templateItem",
                       "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"20\"",
                       Template("Framework.Button", "checkBox", Placement(0, 0, 16, 16),
                                CreateParams(CreateParam("AUTO_VALUE_SET", "String", "True"))));
    // Sizes tied to "cymbalView" end at a fraction of its height: YSizeRel 0 is its top edge and 1
    // its bottom edge. The browser therefore runs from 40 to 300, and the pedal view covers 300 to
    // 625, the same area as the cymbal view. The pedal view starts hidden so that the two do not
    // overlap at first.
    return Template(
        "Tessery.InstrumentEditor", name, Placement(0, 0, 600, kCymbalViewTop + kCymbalViewHeight),
        Template("Framework.Label", "instrumentNameLabel", Placement(300, 0, 200, 16)) +
            Template("Framework.Label", "instrumentSizeLabel", Placement(300, 20, 100, 16)) +
            Template(browserClass, "instrumentBrowserFileSystemTreeView",
                     "XPositionAbs=\"0\" XSizeAbs=\"260\" YPositionAbs=\"" + std::to_string(kBrowserTop) +
                         "\" YSizeToControl=\"cymbalView\" YSizeRel=\"0\" YSizeAbs=\"0\"",
                     rows) +
            CymbalViewFragment(kCymbalViewTop) +
            Template(
                "Tessery.InstrumentEditor.PedalView", "pedalView",
                "XPositionAbs=\"0\" XSizeAbs=\"260\" YPositionToControl=\"cymbalView\" YPositionRel=\"0\" "
                "YPositionAbs=\"0\" YSizeToControl=\"cymbalView\" YSizeRel=\"1\" YSizeAbs=\"0\" "
                "IsVisible=\"False\"",
                Template("Framework.Button", "chickStompButton", Placement(0, 0, 100, 28)) +
                    Template("Framework.Button", "splashButton", Placement(0, 30, 100, 28))) +
            extra);
}

// The size label's texts, as the editor's string table gives them.
inline std::string InstrumentPageStrings()
{
    // The text is placed in the XML unescaped, which is why the "less than" sign below is written
    // as an entity.
    const auto entry = [](const char* key, const char* text) {
        return std::string("<String ID=\"") + key + "\"><Locale LCID=\"0x0009\">" + text +
               "</Locale></String>";
    };
    // LABEL is the text without a value: "-- MB" for a size that cannot be determined, "Untitled"
    // for a new instrument. The name's LABEL_WITH_VALUE is a bare "%s", so a file name appears
    // unchanged.
    return "<StringTable ID=\"Tessery.InstrumentEditor|instrumentSizeLabel\">" + entry("LABEL", "-- MB") +
           entry("LABEL_WITH_VALUE", "%d MB") + entry("LABEL_LESS_THAN_1MB", "&lt; 1MB") +
           "</StringTable>\n" + "<StringTable ID=\"Tessery.InstrumentEditor|instrumentNameLabel\">" +
           entry("LABEL", "Untitled") + entry("LABEL_WITH_VALUE", "%s") + "</StringTable>\n";
}

inline void RegisterInstrumentPageTypes(NB::IControlFactory& factory)
{
    struct Type
    {
        const wchar_t* name;
        NB::ControlCreateFunction create;
    };
    // The names are those used by the fragments above. Three containers are plain NB::LPanel,
    // while the pedal view shares NB::LRadioSelector with the cymbal view's selector column. A
    // type added to a fragment needs a row here too, unless the framework or the test registers
    // it.
    const Type types[] = {
        {L"Tessery.InstrumentEditor", &NB::CreateControl<LInstrumentPanel>},
        {L"Tessery.InstrumentEditor.CymbalView", &NB::CreateControl<NB::LPedalRangesPanel>},
        {L"Tessery.InstrumentEditor.CymbalView.RadioButtonSelector", &NB::CreateControl<NB::LRadioSelector>},
        {L"Tessery.InstrumentEditor.CymbalView.RangesView", &NB::CreateControl<NB::LPanel>},
        {L"Tessery.InstrumentEditor.CymbalView.MSampleEnableView", &NB::CreateControl<NB::LPanel>},
        {L"Tessery.RangesView", &NB::CreateControl<NB::LPanel>},
        {L"Tessery.InstrumentEditor.PedalView", &NB::CreateControl<NB::LRadioSelector>},
        {L"Tessery.SampleSettings.SampleControl", &NB::CreateControl<LSampleControlPanel>},
        {L"Tessery.SamplesListBox", &NB::CreateControl<LSamplesListBox>},
        {L"Tessery.VelocityRangeListBox", &NB::CreateControl<LVelocityRangeListBox>},
        {L"Tessery.SampleBrowser", &NB::CreateControl<LSampleBrowserTreeView>},
    };
    for (const Type& type : types)
        factory.RegisterControlCreateFunction(type.name, type.create);
}

// Records the notifications a control sends its clients, with their payloads.
class LNotificationLog
{
public:
    // Can be called for several controls. All their notifications go into the one list in order of
    // arrival, and an entry does not tell which control sent it.
    void ListenTo(NB::LControl& source, std::initializer_list<const wchar_t*> names)
    {
        for (const wchar_t* name : names)
            source.RegisterClient(mReceiver, name, 0);
    }

    // The payload is held by a counted reference, so it can still be examined after the
    // notification itself is gone.
    struct Entry
    {
        std::wstring mName;
        NB::ConstRCPtr<NB::LRefCountedObject> mPayload;
    };
    std::vector<Entry> mEntries;

private:
    // The lambda keeps a plain pointer to this log, so the log must stay where it is and outlive
    // any notification from its sources. A copied log would share the receiver, and new entries
    // would still land in the original.
    const NB::RCPtr<NB::LNotificationReceiver> mReceiver{new NBTest::LambdaReceiver(
        [this](const NB::ConstRCPtr<NB::LNotification>& notification) {
            mEntries.push_back({notification->mID, notification->GetParam()});
        })};
};

} // namespace EditorTest
