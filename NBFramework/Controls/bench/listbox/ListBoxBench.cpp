// Times a list box of 10,000 entries (the size of a large sample folder) beside its floor, the same
// work on a bare vector of entries with no control at all. One mode per process:
//   list     the lists' test skin's "list" (ListsTestSkin.h: 200 x 100, five 20-pixel rows from its
//            template, a vertical bar) in a root window:
//            fill     InsertItem at the end of a string entry "Entry 00000" .. "Entry 09999"
//            scroll   EnsureItemVisible of every entry from the first to the last (one row a step,
//                     every step re-binding the rows)
//            select   Down from the top to the last entry (SelectRange, the selection
//                     notification, the row binding and the scroll of each step)
//   entries  the same steps on a std::vector of ListItemEntry: append the tags; copy the texts of
//            the five entries a window would show at each top index; move a single selection down
//   none     nothing: time it to see Wine's start-up, which the figures below leave out
// Text is measured by a fixed-width stand-in and drawing goes to a renderer that draws nothing, so
// the figures are the list's own work (entries, binding, layout, notifications), not GDI's.
// Usage: ListBoxBench MODE [RUNS]   (default 9). Prints the machine's load (/proc/loadavg through
// Wine's Z: drive) before and after, then "measure NAME runs N min A median B max C ms".
// Run by hand (run-listbox-bench); not a test.

#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/RootWindow.h"
#include "NBFramework/ControlBase/bench/BenchFigures.h"
#include "NBFramework/ControlBase/tests/FixedWidthMeasurement.h"
#include "NBFramework/ControlBase/tests/RootWindowTestSupport.h"
#include "NBFramework/Controls/FrameworkControls.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/tests/ListsTestSkin.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t kEntries = 10000;
// The rows of the lists' skin's "list" (100 pixels of 20-pixel rows).
constexpr uint32_t kShownRows = 5;

// Window services that drop the invalidations the test fixture records.
class QuietWindowServices : public NBTest::FakeWindowServices
{
public:
    HRESULT InvalidateAll() override { return 0; }
    HRESULT InvalidateRect(const NB::RectT<long>&) override { return 0; }
};

NB::String EntryText(uint32_t i)
{
    wchar_t text[32];
    swprintf(text, 32, L"Entry %05u", i);
    return NB::String(text);
}

// One step: prepared untimed before each timed run.
struct Step
{
    const char* name;
    std::function<void()> prepare;
    std::function<bool()> run;
};

// The list box in a root window, as an application shows it.
class ListBench
{
public:
    bool Start()
    {
        mFactory->RegisterControlCreateFunction(L"Test.Plain", &NB::CreateControl<NB::LControl>);
        mFactory->RegisterControlCreateFunction(L"Test.RowList", &NB::CreateControl<NBTest::RowList>);
        if (mFactory->LoadSkinsFromMemory(NBTest::kListSkin, 0) != 0 || NB::RegisterFrameworkControls() != 0)
            return false;
        mApp = NB::RCPtr<NBTest::TestApplication>(new NBTest::TestApplication(mFactory, &mLog));
        if (mApp->RunApplicationStartup() != 0)
            return false;
        mMeasurement.reset(new NBTest::FixedWidthMeasurementScope);
        mServices.mClientSize = {400, 300};
        mRoot = NB::LRootWindow::Create(NB::RCPtr<NB::LRenderer>(new NBTest::FakeRenderer), &mServices);
        mApp->AddRootWindow(mRoot);
        if (mRoot->CreateRootControl(L"listHost") != 0)
            return false;
        mList = NB::RCPtr<NB::LListBox>::CastFrom(mRoot->GetTopControl()->GetSubControl(L"list"));
        return mList != nullptr;
    }
    void Stop()
    {
        mList.Reset();
        mRoot->SetRootControl(nullptr);
        mApp->RemoveRootWindow(mRoot);
        mRoot->DetachWindowServices();
        mRoot.Reset();
        mMeasurement.reset();
        mApp->RunApplicationShutdown();
    }

    bool Fill()
    {
        for (uint32_t i = 0; i < kEntries; ++i)
            mList->InsertItem(i, NB::MakeStringTag(EntryText(i)));
        return mList->GetItemCount() == kEntries;
    }
    bool Scroll()
    {
        for (uint32_t i = 0; i < kEntries; ++i)
            if (FAILED(mList->EnsureItemVisible(static_cast<int32_t>(i))))
                return false;
        return true;
    }
    bool SelectDown()
    {
        const NB::RCPtr<NB::LKeyParam> down = NB::LKeyParam::Create(
            NB::KeyCode::FromCodeWord(NB::KeyCode::KeyDownBit | (VK_DOWN << NB::KeyCode::VirtualKeyShift)));
        for (uint32_t i = 0; i < kEntries; ++i)
            mList->OnKeyDown(down);
        return mList->GetEndIndex() == static_cast<int32_t>(kEntries) - 1;
    }

    std::vector<Step> Steps()
    {
        return {
            {"fill", [this] { mList->RemoveAllItems(); }, [this] { return Fill(); }},
            {"scroll", [this] { Reset(); }, [this] { return Scroll(); }},
            {"select", [this] { Reset(); }, [this] { return SelectDown(); }},
        };
    }

private:
    // A full list, scrolled to the top, nothing selected.
    void Reset()
    {
        if (mList->GetItemCount() != kEntries)
        {
            mList->RemoveAllItems();
            Fill();
        }
        mList->DeselectAll();
        mList->EnsureItemVisible(0);
    }

    NBTest::CallLog mLog;
    std::unique_ptr<NBTest::FixedWidthMeasurementScope> mMeasurement;
    NB::RCPtr<NB::LControlFactory> mFactory = NB::LControlFactory::Create(L"Tessery");
    NB::RCPtr<NBTest::TestApplication> mApp;
    QuietWindowServices mServices;
    NB::RCPtr<NB::LRootWindow> mRoot;
    NB::RCPtr<NB::LListBox> mList;
};

// The floor: the same data and steps on a vector of entries, with no control.
class EntriesBench
{
public:
    std::vector<Step> Steps()
    {
        return {
            {"fill", [this] { mEntries.clear(); }, [this] { return Fill(); }},
            {"scroll", [this] { Reset(); }, [this] { return Scroll(); }},
            {"select", [this] { Reset(); }, [this] { return SelectDown(); }},
        };
    }

private:
    bool Fill()
    {
        for (uint32_t i = 0; i < kEntries; ++i)
        {
            NB::ListItemEntry entry;
            entry.mTag = NB::MakeStringTag(EntryText(i));
            mEntries.insert(mEntries.begin() + i, entry);
        }
        return mEntries.size() == kEntries;
    }
    // What any window on the list must do at each top index: read the texts it shows.
    bool Scroll()
    {
        size_t characters = 0;
        for (uint32_t top = 0; top + kShownRows <= kEntries; ++top)
        {
            for (uint32_t row = 0; row < kShownRows; ++row)
            {
                mShown[row] = mEntries[top + row].mTag.ToString();
                characters += static_cast<size_t>(mShown[row].GetLength());
            }
        }
        return characters > 0;
    }
    bool SelectDown()
    {
        int32_t end = -1;
        for (uint32_t i = 0; i < kEntries; ++i)
        {
            if (end >= 0)
                mEntries[static_cast<size_t>(end)].mSelectionValue = 0.0;
            end = static_cast<int32_t>(i);
            mEntries[i].mSelectionValue = 1.0;
        }
        return end == static_cast<int32_t>(kEntries) - 1;
    }
    void Reset()
    {
        if (mEntries.size() != kEntries)
        {
            mEntries.clear();
            Fill();
        }
        for (NB::ListItemEntry& entry : mEntries)
            entry.mSelectionValue = 0.0;
    }

    std::vector<NB::ListItemEntry> mEntries;
    NB::String mShown[kShownRows];
};

} // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "none";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    if (strcmp(mode, "none") == 0)
        return 0;
    printf("mode %s entries %u load before %s\n", mode, kEntries, NBBench::LoadAverage().c_str());
    if (strcmp(mode, "list") == 0)
    {
        ListBench bench;
        if (!bench.Start())
        {
            printf("the list did not start\n");
            return 1;
        }
        for (const Step& step : bench.Steps())
            NBBench::Measure(step.name, runs, step.run, step.prepare);
        bench.Stop();
    }
    else if (strcmp(mode, "entries") == 0)
    {
        EntriesBench bench;
        for (const Step& step : bench.Steps())
            NBBench::Measure(step.name, runs, step.run, step.prepare);
    }
    else
    {
        printf("unknown mode %s (list, entries, none)\n", mode);
        return 2;
    }
    printf("load after %s\n", NBBench::LoadAverage().c_str());
    return 0;
}
