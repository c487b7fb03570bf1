#include "NBFramework/ControlBase/Clipboard.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/System/Win32ClipboardSystem.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace NB
{

namespace
{

// The notifications the service binds, and the command each one stands for.
struct EditRequest
{
    const wchar_t* name;
    int command;
};
constexpr EditRequest EditRequests[] = {{NID_EDIT_CUT_REQ, kEditCut},
                                        {NID_EDIT_COPY_REQ, kEditCopy},
                                        {NID_EDIT_PASTE_REQ, kEditPaste},
                                        {NID_EDIT_DELETE_REQ, kEditDelete}};

// Sets the flag for the length of a scope.
class BusyScope
{
public:
    explicit BusyScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~BusyScope() { mFlag = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& mFlag;
};

// The characters of another program's block reach at most its end, NUL or not; and no conversion
// call takes more than INT_MAX of them.
int BoundedLength(size_t count) { return static_cast<int>(std::min<size_t>(count, INT_MAX)); }

// The text and its NUL as little-endian UTF-16 (CF_UNICODETEXT).
std::vector<uint8_t> Utf16BytesOf(const String& text)
{
    const int length = text.GetLength();
    std::vector<uint8_t> bytes((static_cast<size_t>(length) + 1) * 2, 0);
    for (int i = 0; i < length; ++i)
    {
        const uint16_t unit = static_cast<uint16_t>(text[i]);
        bytes[2 * i] = static_cast<uint8_t>(unit & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
    }
    return bytes;
}

// The text and its NUL in the code page (CF_TEXT); characters the code page lacks become its
// default character.
std::vector<uint8_t> CodePageBytesOf(const String& text, UINT codePage)
{
    const int length = text.GetLength();
    const int count =
        length == 0 ? 0
                    : WideCharToMultiByte(codePage, 0, text.GetData(), length, nullptr, 0, nullptr, nullptr);
    std::vector<uint8_t> bytes(static_cast<size_t>(count) + 1, 0);
    if (count > 0)
        WideCharToMultiByte(codePage, 0, text.GetData(), length, reinterpret_cast<char*>(bytes.data()), count,
                            nullptr, nullptr);
    return bytes;
}

// Little-endian UTF-16 up to the first NUL or the block's end.
String TextOfUtf16Bytes(const std::vector<uint8_t>& bytes)
{
    std::vector<wchar_t> units(bytes.size() / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<wchar_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return String(units.data(), BoundedLength(units.size()));
}

// Code-page text up to the first NUL or the block's end.
String TextOfCodePageBytes(const std::vector<uint8_t>& bytes, UINT codePage)
{
    const int length = BoundedLength(std::find(bytes.begin(), bytes.end(), 0) - bytes.begin());
    if (length == 0)
        return String();
    const char* text = reinterpret_cast<const char*>(bytes.data());
    const int count = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    std::vector<wchar_t> units(static_cast<size_t>(count) + 1, 0);
    MultiByteToWideChar(codePage, 0, text, length, units.data(), count);
    return String(units.data(), count);
}

} // namespace

LClipboard::LClipboard() : LClipboard(LWin32ClipboardSystem::Create()) {}

LClipboard::LClipboard(const RCPtr<IClipboardSystem>& system) : mSystem(system) {}

HRESULT LClipboard::Initialize()
{
    mHandler = LNotificationHandler<LClipboard>::Create(this);
    const RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter();
    try
    {
        for (const EditRequest& request : EditRequests)
            NB_THROW_IF_FAILED(mHandler->AddHandler(&LClipboard::OnEditRequest, center, request.name));
    }
    catch (const std::exception&)
    {
        return E_FAIL;
    }
    mInitialized = true;
    return 0;
}

ConstRCPtr<LRefCountedObject> LClipboard::GetData()
{
    const DWORD sequence = mSystem->GetSequenceNumber();
    if (mSequenceNumber == sequence)
        return mContent;
    // The number moved since this process wrote its entry, so a private entry now is another
    // program's: nothing to read, and not the object kept here.
    if (mSystem->IsFormatAvailable(PrivateClipboardFormat))
        return Remember(nullptr, sequence);
    if (!mSystem->IsFormatAvailable(CF_UNICODETEXT) && !mSystem->IsFormatAvailable(CF_TEXT))
        return Remember(nullptr, sequence);
    // Another window holds it open; the next call tries again.
    if (!OpenSystemClipboard())
        return mContent;
    const ConstRCPtr<LRefCountedObject> text = ReadOpenClipboardText();
    mSystem->Close();
    return Remember(text, sequence);
}

HRESULT LClipboard::SetData(const ConstRCPtr<LRefCountedObject>& object)
{
    if (mBusy)
        return S_FALSE;
    const BusyScope busy(mBusy);
    // Until the write succeeds, nothing kept here stands for the clipboard: after a failure the next
    // GetData reads what really is there, not an object that never got there.
    Remember(nullptr, std::nullopt);
    if (!object)
        return 0;
    if (!OpenSystemClipboard())
        return E_FAIL;
    const bool written = mSystem->Empty() && WriteOpenClipboard(object);
    mSystem->Close();
    if (!written)
        return E_FAIL;
    Remember(object, mSystem->GetSequenceNumber());
    return 0;
}

bool LClipboard::IsEditCommandEnabled(int command) { return FindReadyEditTarget(command) != nullptr; }

HRESULT LClipboard::PerformEditCommand(int command)
{
    const RCPtr<LControl> target = FindReadyEditTarget(command);
    if (!target)
        return 1;
    return target->PerformEdit(command);
}

HRESULT LClipboard::ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                        const ConstRCPtr<LNotification>& notification)
{
    if (!mInitialized || !mHandler)
        return 0;
    return mHandler->Dispatch(source, notification);
}

HRESULT LClipboard::Unsubscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* name)
{
    if (mHandler)
        mHandler->RemoveHandler(source, name);
    return LNotificationClient::Unsubscribe(source, name);
}

HRESULT LClipboard::OnEditRequest(const RCPtr<LNotificationDistributor>&,
                                  const ConstRCPtr<LNotification>& notification)
{
    for (const EditRequest& request : EditRequests)
    {
        if (notification->GetID() == InternNotificationName(request.name))
            PerformEditCommand(request.command);
    }
    return 1;
}

RCPtr<LControl> LClipboard::FindReadyEditTarget(int command) const
{
    LFrameworkApp* application = LFrameworkApp::GetApplication();
    const RCPtr<IRootWindow> window = application != nullptr ? application->GetActiveRootWindow() : nullptr;
    const RCPtr<LControl> focus = window ? window->GetFocusControl() : nullptr;
    if (!focus)
        return nullptr;
    const RCPtr<LControl> target = focus->GetEditTarget();
    if (!target || !target->SupportsEditing() || !target->CanPerformEdit(command))
        return nullptr;
    return target;
}

HWND LClipboard::FindOwnerWindow() const
{
    const LFrameworkApp* application = LFrameworkApp::GetApplication();
    if (application == nullptr || application->GetRootWindows().empty())
        return nullptr;
    const RCPtr<IRootWindow>& first = application->GetRootWindows().front();
    return first ? first->GetWindowHandle() : nullptr;
}

bool LClipboard::OpenSystemClipboard()
{
    // At most about a fifth of a second: long enough for another program's short hold, short enough
    // that a command on a clipboard held for good does not hang the window.
    constexpr int kAttempts = 20;
    constexpr DWORD kPauseMs = 10;
    const HWND owner = FindOwnerWindow();
    for (int attempt = 1;; ++attempt)
    {
        if (mSystem->Open(owner))
            return true;
        if (attempt == kAttempts)
            return false;
        Sleep(kPauseMs);
    }
}

bool LClipboard::WriteOpenClipboard(const ConstRCPtr<LRefCountedObject>& object)
{
    const ConstRCPtr<ClipboardText> text = ConstRCPtr<ClipboardText>::CastFrom(object);
    if (!text)
        return mSystem->Announce(PrivateClipboardFormat);
    const std::vector<uint8_t> wide = Utf16BytesOf(text->GetString());
    const std::vector<uint8_t> narrow = CodePageBytesOf(text->GetString(), mSystem->GetTextCodePage());
    // Both are tried, so that a program reading either format finds what could be written.
    const bool wideWritten = mSystem->SetBytes(CF_UNICODETEXT, wide.data(), wide.size());
    const bool narrowWritten = mSystem->SetBytes(CF_TEXT, narrow.data(), narrow.size());
    return wideWritten && narrowWritten;
}

ConstRCPtr<LRefCountedObject> LClipboard::ReadOpenClipboardText()
{
    std::vector<uint8_t> bytes;
    if (mSystem->IsFormatAvailable(CF_UNICODETEXT))
    {
        if (!mSystem->GetBytes(CF_UNICODETEXT, bytes))
            return nullptr;
        return ClipboardText::Create(TextOfUtf16Bytes(bytes));
    }
    if (!mSystem->GetBytes(CF_TEXT, bytes))
        return nullptr;
    return ClipboardText::Create(TextOfCodePageBytes(bytes, mSystem->GetTextCodePage()));
}

const ConstRCPtr<LRefCountedObject>& LClipboard::Remember(const ConstRCPtr<LRefCountedObject>& content,
                                                          std::optional<DWORD> sequence)
{
    mContent = content;
    mSequenceNumber = sequence;
    return mContent;
}

} // namespace NB
