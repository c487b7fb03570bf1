#pragma once
// The lists' test bench: the lists' skin (ListsTestSkin.h) with "listHost" as the top control of the
// scroll bench's real root window (400 x 300, fake window services and renderer), whose pointer,
// buttons and keys the tests drive; helpers that fill lists, read their texts and selection, put a
// selection in place and record what a list announces.

#include "NBFramework/ControlBase/RootWindow.h"
#include "NBFramework/ControlBase/StringTable.h"
#include "NBFramework/ControlBase/tests/RootWindowTestSupport.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/System/KeyCode.h"
#include "NBFramework/Utilities/Storage/Holder.h"

#include "ListsTestSkin.h"
#include "ScrollTestSupport.h"

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace NBTest
{

class ListTest : public ScrollTest
{
protected:
    void SetUp() override
    {
        mFactory->RegisterControlCreateFunction(L"Test.RowList", &NB::CreateControl<RowList>);
        ScrollTest::SetUp();
        ASSERT_EQ(mFactory->LoadSkinsFromMemory(kListSkin, 0), 0) << Narrow(mFactory->GetLastErrorText());
        mFactory->SetCurrentSkinIndex(mFactory->GetSkinCount() - 1);
        ASSERT_EQ(mRoot->CreateRootControl(L"listHost"), 0);
        ASSERT_NE(mRoot->GetTopControl(), nullptr);
    }

    // Replaces the list's entries with string entries of the texts.
    static void Fill(NB::LListBox& list, std::initializer_list<const wchar_t*> texts)
    {
        list.RemoveAllItems();
        for (const wchar_t* text : texts)
            list.InsertItem(list.GetItemCount(), NB::MakeStringTag(text));
    }
    // count entries named "0", "1", ...
    static void FillNumbered(NB::LListBox& list, int count)
    {
        list.RemoveAllItems();
        for (int i = 0; i < count; ++i)
            list.InsertItem(list.GetItemCount(), NB::MakeStringTag(std::to_wstring(i).c_str()));
    }
    static std::vector<std::wstring> Texts(const NB::LListBox& list)
    {
        std::vector<std::wstring> texts;
        for (uint32_t i = 0; i < list.GetItemCount(); ++i)
            texts.push_back(Text(list.GetItemText(i)));
        return texts;
    }
    static std::vector<uint32_t> Selected(NB::LListBox& list) { return list.GetSelectedIndices(); }
    // Selects exactly the entries given, with anchor and end where the test wants them, sending
    // nothing the test counts afterwards.
    static void Prepare(NB::LListBox& list, std::initializer_list<uint32_t> selected, int32_t anchor,
                        int32_t end)
    {
        list.DeselectAll();
        if (anchor >= 0)
            list.SelectRange(anchor, end, false);
        const std::set<uint32_t> wanted(selected);
        for (uint32_t i = 0; i < list.GetItemCount(); ++i)
            list.SetItemSelectionValue(i, wanted.count(i) != 0 ? 1.0 : 0.0);
    }

    // Logs (mEvents) "<control> <id>" for each notification of the ids the control sends; "NID_ITEM_RIGHT_CLICK"
    // adds " <index>", the item condition notifications " <item index>".
    void Record(NB::LControl& control, std::initializer_list<const wchar_t*> ids)
    {
        const std::wstring owner = Text(control.GetName());
        const NB::RCPtr<NB::LNotificationReceiver> receiver(new LambdaReceiver(
            [this, owner](const NB::ConstRCPtr<NB::LNotification>& notification)
            { mEvents.push_back(owner + L" " + notification->mID + Detail(notification)); }));
        for (const wchar_t* id : ids)
            control.RegisterClient(receiver, id, 0);
    }
    static std::wstring Detail(const NB::ConstRCPtr<NB::LNotification>& notification)
    {
        const NB::ConstRCPtr<NB::LRefCountedObject> payload = notification->GetParam();
        if (const auto index = NB::ConstRCPtr<NB::LHolder<int>>::CastFrom(payload))
            return L" " + std::to_wstring(index->GetValue());
        if (const auto item = NB::ConstRCPtr<NB::LItemConditionsParam>::CastFrom(payload))
            return L" " + std::to_wstring(item->mItemIndex);
        return L"";
    }
    // The number of events that are exactly text.
    int Count(const std::wstring& text) const
    {
        return static_cast<int>(std::count(mEvents.begin(), mEvents.end(), text));
    }

    // A left click with modifier bits (ModifierCtrl, ModifierShift), as the window reports it.
    void ClickWith(long x, long y, uint32_t modifiers)
    {
        Move(x, y);
        mServices.mButtons |= NB::kMouseButtonLeft;
        mRoot->OnMouseButton(NB::LRootWindow::kButtonDown, NB::kMouseButtonLeft, modifiers, {x, y}, 0);
        mServices.mButtons &= ~NB::kMouseButtonLeft;
        mRoot->OnMouseButton(NB::LRootWindow::kButtonUp, NB::kMouseButtonLeft, modifiers, {x, y}, 0);
    }

    // What Record logged.
    CallLog mEvents;
};

} // namespace NBTest
