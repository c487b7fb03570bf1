#pragma once
// NB::LClipboard: the application's clipboard service and the dispatcher of the four edit commands.
//
// Text goes to the system clipboard twice: as UTF-16 (CF_UNICODETEXT) and, for programs that read
// only 8-bit text, in the system's code page (CF_TEXT). Any other object stays in this process: a
// private format without data (0x200) announces it, and the object itself is kept here.
//
// What was last put on or read from the clipboard is kept with the clipboard's sequence number at
// that moment; while the number stands still, GetData answers from it without opening the
// clipboard. Once the number moved, only what is on the clipboard counts: another program's private
// entry reads as nothing, never as the object this process put there earlier. A write that failed
// keeps nothing, so the next GetData reads the clipboard.
//
// The clipboard is opened with the first root window's operating-system window as owner, or with
// none while there is no such window.
//
// The edit commands ("NID_EDIT_CUT_REQ" and the others of IClipboard.h, posted to the application
// centre by the application's shortcuts) go to the edit target of the focused control of the active
// root window.
//
// Threads: UI thread only. The busy flag guards against re-entry on that thread (a window message
// handled while the clipboard is opened), not against other threads.

#include "NBFramework/Notification/NotificationHandler.h"
#include "NBFramework/System/IClipboard.h"
#include "NBFramework/System/IClipboardSystem.h"

#include <optional>

namespace NB
{

class LControl;

// The format that announces an object of this process (CF_PRIVATEFIRST).
constexpr UINT PrivateClipboardFormat = 0x200;

class LClipboard : public IClipboard, public LNotificationClient
{
public:
    // The service over the system's clipboard.
    LClipboard();
    // The service over another clipboard (a stand-in in tests).
    explicit LClipboard(const RCPtr<IClipboardSystem>& system);

    // Binds the four edit commands of the application centre; 0, or E_FAIL when one can't be bound
    // (the service then stays uninitialised and ignores notifications).
    HRESULT Initialize() override;
    ConstRCPtr<LRefCountedObject> GetData() override;
    HRESULT SetData(const ConstRCPtr<LRefCountedObject>& object) override;
    // The edit target of the active window's focused control supports editing and can carry the
    // command out now; false without such a window, control or target.
    bool IsEditCommandEnabled(int command) override;
    // Carries the command out on that edit target: its PerformEdit result, or 1 when no target takes
    // it.
    HRESULT PerformEditCommand(int command);

    // Passes the notification to the handler map once initialised.
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override;
    // Drops the binding of the pair, then the subscription.
    HRESULT Unsubscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* name) override;

    bool IsInitialized() const { return mInitialized; }

private:
    // The handler of the four edit requests: carries the request's command out; 1 (handled).
    HRESULT OnEditRequest(const RCPtr<LNotificationDistributor>& source,
                          const ConstRCPtr<LNotification>& notification);

    // The edit target that supports editing and can carry the command out now; null when none.
    RCPtr<LControl> FindReadyEditTarget(int command) const;
    // The first root window's operating-system window; null without one.
    HWND FindOwnerWindow() const;
    // Opens the system clipboard for this thread. Another program may hold it open for a moment
    // (under Wine the clipboard manager does so after every change, to hand the data to X), so a
    // refusal is tried again a few times before it counts; false when it stays refused.
    bool OpenSystemClipboard();
    // Writes the object's formats to the open clipboard; false when a write failed.
    bool WriteOpenClipboard(const ConstRCPtr<LRefCountedObject>& object);
    // The text of the open clipboard: UTF-16 when there, else 8-bit; null when no data came.
    ConstRCPtr<LRefCountedObject> ReadOpenClipboardText();
    // Keeps content as what the clipboard held at sequence; returns it.
    const ConstRCPtr<LRefCountedObject>& Remember(const ConstRCPtr<LRefCountedObject>& content,
                                                  std::optional<DWORD> sequence);

    RCPtr<IClipboardSystem> mSystem;
    RCPtr<LNotificationHandler<LClipboard>> mHandler;
    // The clipboard's sequence number when mContent was last read or written; none while mContent
    // can't be trusted (after a failed write).
    std::optional<DWORD> mSequenceNumber;
    ConstRCPtr<LRefCountedObject> mContent;
    bool mInitialized = false;
    bool mBusy = false;
};

} // namespace NB
