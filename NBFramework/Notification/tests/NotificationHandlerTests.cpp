/*
 * Exercises a handler map that routes a notification, by its source and name, to a member function
 * of the class that owns the map, and a scoped disabler that lifts one such binding and puts it
 * back. A notification sent through the knob reaches the panel's ProcessNotification, which hands
 * it to the map's Dispatch, and that calls the bound function. The functions return different
 * codes and write to one log, so a test can tell which of them ran and how often. Two switches on
 * the panel disturb its unsubscription to bring out the disabler's errors.
 */
#include "NBFramework/Notification/NotificationHandler.h"

#include "NotificationTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace NB;
using namespace NBTest;

namespace NBTest
{

// A receiving class with a handler map, as controls and panels have.
class Panel : public LNotificationClient
{
public:
    Panel() : mHandlers(LNotificationHandler<Panel>::Create(this)) {}

    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override
    {
        // The result of Dispatch goes back unchanged, so a caller sees the bound function's own
        // code, or 0 when nothing is bound for the pair.
        return mHandlers->Dispatch(source, notification);
    }

    // Lets a test make the owner's unsubscription fail or lift the binding itself.
    HRESULT Unsubscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* name) override
    {
        // The binding goes before the unsubscription is tried. A disabler that unsubscribes first
        // and removes the binding afterwards then finds nothing left to remove.
        if (mRemoveBindingOnUnsubscribe)
            mHandlers->RemoveHandler(source, name);
        // A forced failure returns before the base class is called, so the subscription itself
        // stays in place.
        if (FAILED(mUnsubscribeResult))
            return mUnsubscribeResult;
        return LNotificationClient::Unsubscribe(source, name);
    }

    HRESULT OnValueChange(const RCPtr<LNotificationDistributor>&, const ConstRCPtr<LNotification>& n)
    {
        mHeard.push_back("value " + std::to_string(PayloadValue(n)));
        return 1;
    }
    HRESULT OnOtherValueChange(const RCPtr<LNotificationDistributor>&, const ConstRCPtr<LNotification>&)
    {
        mHeard.push_back("other");
        return 2;
    }
    HRESULT OnCommand(const RCPtr<LNotificationDistributor>& source, const ConstRCPtr<LNotification>&)
    {
        // The text records whether a source came along, which is what separates a sourceless call
        // from an ordinary one in the log.
        mHeard.push_back(source ? "command from source" : "command");
        return 3;
    }

    RCPtr<LNotificationHandler<Panel>> mHandlers;
    std::vector<std::string> mHeard;
    HRESULT mUnsubscribeResult = 0;
    bool mRemoveBindingOnUnsubscribe = false;
};

} // namespace NBTest

namespace
{

constexpr wchar_t kValueChange[] = L"NID_VALUE_CHANGE";
constexpr wchar_t kClick[] = L"NID_LEFT_CLICK";

class HandlerTest : public ::testing::Test
{
protected:
    RCPtr<Panel> mPanel{new Panel};
    RCPtr<LNotificationDistributor> mKnob{new LNotificationDistributor};
};

// Runs the disabler's constructor and hands back the text of what it throws, or an empty string
// when it succeeds. On success the disabler has already left its scope, and so put the binding
// back, before the function returns.
std::string DisablerError(const RCPtr<Panel>& panel, const RCPtr<LNotificationDistributor>& source,
                          const wchar_t* name)
{
    try
    {
        CAutoNotificationDisabler<Panel> disabler(panel->mHandlers, source, name);
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "";
}

} // namespace

TEST_F(HandlerTest, BindingSubscribesAndDispatchCallsTheMemberFunction)
{
    EXPECT_EQ(mPanel->mHandlers->AddHandler(&Panel::OnValueChange, mKnob, kValueChange), 0);
    EXPECT_TRUE(mKnob->HasClient(mPanel.Get()));
    // Goes the whole way through the subscription, while the direct Dispatch at the end of the
    // test tries the map alone. That direct call runs the function once more, so it comes after
    // the log is compared.
    mKnob->Notify(LNotification::Create(kValueChange, Payload(7)));
    EXPECT_EQ(mPanel->mHeard, (std::vector<std::string>{"value 7"}));
    EXPECT_EQ(mPanel->mHandlers->Dispatch(mKnob, LNotification::Create(kValueChange)), 1);
}

TEST_F(HandlerTest, BindingTheSamePairAgainKeepsTheFirstMemberFunctionButTheNewMask)
{
    mPanel->mHandlers->AddHandler(&Panel::OnValueChange, mKnob, kValueChange, 0);
    // The second call succeeds although its function is dropped: the pair keeps OnValueChange, and
    // only the mask moves from 0 to 0x4.
    EXPECT_EQ(mPanel->mHandlers->AddHandler(&Panel::OnOtherValueChange, mKnob, kValueChange, 0x4), 0);
    LNotificationHandler<Panel>::HandlerFunction bound = nullptr;
    uint32_t mask = 0;
    EXPECT_EQ(mPanel->mHandlers->GetHandler(mKnob, kValueChange, bound, mask), 0);
    EXPECT_EQ(bound, &Panel::OnValueChange);
    EXPECT_EQ(mask, 0x4u);
}

TEST_F(HandlerTest, DispatchOfAnUnboundPairReturnsZero)
{
    RCPtr<LNotificationDistributor> otherSource(new LNotificationDistributor);
    mPanel->mHandlers->AddHandler(&Panel::OnValueChange, mKnob, kValueChange);
    // Both parts of the pair have to match: first the source differs, then the name. A null
    // notification is answered with 0 as well.
    EXPECT_EQ(mPanel->mHandlers->Dispatch(otherSource, LNotification::Create(kValueChange)), 0);
    EXPECT_EQ(mPanel->mHandlers->Dispatch(mKnob, LNotification::Create(kClick)), 0);
    EXPECT_EQ(mPanel->mHandlers->Dispatch(mKnob, nullptr), 0);
    EXPECT_TRUE(mPanel->mHeard.empty());
}

TEST_F(HandlerTest, SourcelessBindingCatchesOnlyNotificationsWithoutSource)
{
    EXPECT_EQ(mPanel->mHandlers->AddSourcelessHandler(&Panel::OnCommand, L"NID_EDIT_DELETE_REQ"), 0);
    EXPECT_EQ(mPanel->GetSubscriptionCount(), 0) << "subscribes nowhere";
    // The same name gives 3 without a source and 0 with the knob as source, so a sourceless
    // binding is no catch-all for a name.
    EXPECT_EQ(mPanel->ProcessNotification(nullptr, LNotification::Create(L"NID_EDIT_DELETE_REQ")), 3);
    EXPECT_EQ(mPanel->ProcessNotification(mKnob, LNotification::Create(L"NID_EDIT_DELETE_REQ")), 0);
    EXPECT_EQ(mPanel->mHeard, (std::vector<std::string>{"command"}));
}

TEST_F(HandlerTest, RefusesMissingSourcesAndNames)
{
    EXPECT_EQ(mPanel->mHandlers->AddHandler(&Panel::OnValueChange, nullptr, kValueChange), E_INVALIDARG);
    EXPECT_EQ(mPanel->mHandlers->AddHandler(&Panel::OnValueChange, mKnob, L""), E_FAIL);
    EXPECT_EQ(mPanel->mHandlers->AddSourcelessHandler(&Panel::OnCommand, nullptr), E_FAIL);
    LNotificationHandler<Panel>::HandlerFunction bound = nullptr;
    uint32_t mask = 0;
    // The lookup fails because the refused calls above left no binding behind, and the count below
    // shows that they left no subscription either.
    EXPECT_EQ(mPanel->mHandlers->GetHandler(mKnob, kValueChange, bound, mask), E_FAIL);
    EXPECT_EQ(mPanel->GetSubscriptionCount(), 0);
}

TEST_F(HandlerTest, RemovingABindingKeepsTheSubscription)
{
    mPanel->mHandlers->AddHandler(&Panel::OnValueChange, mKnob, kValueChange);
    EXPECT_TRUE(mPanel->mHandlers->RemoveHandler(mKnob, kValueChange));
    EXPECT_FALSE(mPanel->mHandlers->RemoveHandler(mKnob, kValueChange));
    EXPECT_TRUE(mKnob->HasClient(mPanel.Get()));
    // The knob still delivers to the panel, but Dispatch finds no function for the pair, so the
    // log stays empty.
    mKnob->Notify(LNotification::Create(kValueChange));
    EXPECT_TRUE(mPanel->mHeard.empty());
}

TEST_F(HandlerTest, DisablerLiftsTheBindingForItsScopeAndPutsItBackWithItsMask)
{
    mPanel->mHandlers->AddHandler(&Panel::OnValueChange, mKnob, kValueChange, 0x2);
    {
        CAutoNotificationDisabler<Panel> disabler(mPanel->mHandlers, mKnob, kValueChange);
        // The disabler ends the subscription too, unlike RemoveHandler, which only takes the entry
        // out of the map.
        EXPECT_FALSE(mKnob->HasClient(mPanel.Get()));
        EXPECT_EQ(mKnob->Notify(LNotification::Create(kValueChange, Payload(1))), 1) << "nobody listens";
    }
    // Only payload 2 may turn up in the log. Payload 1, sent while the binding was lifted, is lost
    // and not kept for later.
    mKnob->Notify(LNotification::Create(kValueChange, Payload(2)));
    EXPECT_EQ(mPanel->mHeard, (std::vector<std::string>{"value 2"}));
    uint32_t mask = 0;
    // The mask is read from the knob and not from the map, which proves that the new subscription
    // was made with the old mask 0x2.
    EXPECT_EQ(mKnob->GetClientMask(mPanel.Get(), kValueChange, mask), 0);
    EXPECT_EQ(mask, 0x2u);
}

TEST_F(HandlerTest, DisablerErrorsNameTheOwnerClassAndTheFailedResult)
{
    mPanel->mHandlers->AddHandler(&Panel::OnValueChange, mKnob, kValueChange);
    const std::string prefix = "Failed Result : ";
    // Panel's name and namespace are part of the expected text, so renaming or moving the class
    // breaks these checks.
    const std::string function =
        " : NB::CAutoNotificationDisabler<class NBTest::Panel>::CAutoNotificationDisabler : ";

    // Nothing bound for the pair.
    const std::string unbound = DisablerError(mPanel, mKnob, kClick);
    // An unbound pair is reported as 80004005, which is E_FAIL printed in hexadecimal.
    EXPECT_THAT(unbound, ::testing::StartsWith(prefix + "NBRESULT = 80004005" + function));
    EXPECT_THAT(unbound, ::testing::HasSubstr("NotificationHandler"));

    // The owner's unsubscription fails: its code is the detail, on the line after the first check.
    mPanel->mUnsubscribeResult = E_ACCESSDENIED;
    const std::string refused = DisablerError(mPanel, mKnob, kValueChange);
    EXPECT_THAT(refused, ::testing::StartsWith(prefix + "NBRESULT = 80070005" + function));

    // The binding was already gone when the disabler came to remove it.
    mPanel->mHandlers->AddHandler(&Panel::OnValueChange, mKnob, kValueChange);
    mPanel->mUnsubscribeResult = 0;
    mPanel->mRemoveBindingOnUnsubscribe = true;
    const std::string vanished = DisablerError(mPanel, mKnob, kValueChange);
    EXPECT_THAT(vanished, ::testing::StartsWith(prefix + "NBRESULT = 80004005" + function));

    // Cuts the text from the last line marker to its end. The marker has to be there, since substr
    // throws when rfind finds nothing.
    const auto lineOf = [](const std::string& text) { return text.substr(text.rfind(" : Line ")); };
    EXPECT_NE(lineOf(unbound), lineOf(refused));
    // A refused unsubscription and a vanished binding are reported from the same line, so only the
    // result code tells them apart. An unbound pair fails at a different line.
    EXPECT_EQ(lineOf(refused), lineOf(vanished));
}

TEST_F(HandlerTest, OwnerReleasedWithBindingsIsUnsubscribedAndDestroyed)
{
    mPanel->mHandlers->AddHandler(&Panel::OnValueChange, mKnob, kValueChange);
    mPanel->mHandlers->AddHandler(&Panel::OnCommand, mKnob, kClick);
    // Drops the test's only reference to the panel. The two bindings must not keep it alive, and
    // both registrations have to leave the knob with it.
    mPanel.Reset();
    EXPECT_EQ(mKnob->GetRegistrationCount(), 0);
    // The result is 1, as for a knob nobody listens to, so no stale entry is called.
    EXPECT_EQ(mKnob->Notify(LNotification::Create(kValueChange)), 1);
}
