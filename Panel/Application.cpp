/*
 * Adapts the framework's application base to the editor: several overrides settle the editor's
 * special cases and hand the rest to LApplicationBase. The object registers itself as engine host
 * on construction, so the host is in place before start-up creates the engine. Shut-down stops the
 * engine but keeps holding it; the destructor lets it go. Until start-up has run the engine
 * pointer is null, which the exit check and the shut-down allow for.
 */
#include "Panel/Application.h"

#include "NBFramework/ControlBase/ApplicationBaseWindows.h"
#include "NBFramework/ControlBase/Clipboard.h"
#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/Host/HostApplication.h"
#include "NBFramework/System/CursorNames.h"
#include "Panel/EditorControls.h"
#include "Panel/Engine/RootModuleEngine.h"

using namespace NB;

namespace
{

// The program's drop cursors (resources of the program).
constexpr int kDropMoveCursorId = 102;
constexpr int kDropCopyCursorId = 103;

struct OwnCursor
{
    // Holding the address means that building the table reads no String, so the order in which the
    // name objects are constructed doesn't matter.
    const String* mName;
    int mResourceId; // 0: no cursor
};

const OwnCursor kOwnCursors[] = {
    {&UI_CURSOR_DROP_MOVE, kDropMoveCursorId},
    {&UI_CURSOR_DROP_COPY, kDropCopyCursorId},
    {&UI_CURSOR_SPLIT_V, 0},
    {&UI_CURSOR_SPLIT_H, 0},
    {&UI_CURSOR_ROTATE, 0},
    {&UI_CURSOR_MAG, 0},
    {&UI_CURSOR_MAG_PLUS, 0},
    {&UI_CURSOR_MAG_MINUS, 0},
};

struct SettingsFile
{
    int mFolderKind;
    const wchar_t* mFileName;
};

// By GetIniFile kind.
constexpr SettingsFile kSettingsFiles[] = {
    {CommonDataFolderKind, L"AppSettings.ini"},
    {LocalDataFolderKind, L"UserSettings.ini"},
};

constexpr wchar_t kImportRunningText[] = L"The application can not exit at this time. Please wait for the "
                                         L"import operation to complete and try again.";
constexpr wchar_t kImportRunningCaption[] = L"Importing Drive Content";

constexpr wchar_t kStatusBarName[] = L"statusBar";

} // namespace

RCPtr<LApplication> LApplication::Create(const RCPtr<IControlFactory>& factory,
                                         const RCPtr<IStringTable>& frameworkStringTable,
                                         const wchar_t* commandLine)
{
    return RCPtr<LApplication>(new LApplication(factory, frameworkStringTable, String(commandLine),
                                                RCPtr<IClipboard>(new LClipboard()), nullptr, nullptr));
}

LApplication::LApplication(const RCPtr<IControlFactory>& factory,
                           const RCPtr<IStringTable>& frameworkStringTable, const String& commandLine,
                           const RCPtr<IClipboard>& clipboard, const RCPtr<LPellarnox>& iniManager,
                           const RCPtr<IApplicationSystem>& system)
    : LApplicationBase<LApplication>(factory, frameworkStringTable, commandLine, clipboard, iniManager,
                                     system)
{
    SetEngineHost(this);
}

LApplication::~LApplication()
{
    // The engine is released while this object is still registered, so code that runs during the
    // release can still reach its host.
    mEngine.Reset();
    // A host that another object has registered since stays in place.
    if (GetEngineHost() == this)
        SetEngineHost(nullptr);
}

HCURSOR LApplication::LoadCursorByName(const String& name)
{
    for (const OwnCursor& cursor : kOwnCursors)
    {
        if (name != *cursor.mName)
            continue;
        // Returning here keeps the name from reaching the base, which might answer with a cursor
        // of its own.
        if (cursor.mResourceId == 0)
            return nullptr;
        return LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(cursor.mResourceId));
    }
    return LApplicationBase<LApplication>::LoadCursorByName(name);
}

RCPtr<IStatusBar> LApplication::GetStatusBar()
{
    if (GetRootWindows().empty())
        return nullptr;
    LControl* top = GetRootWindows().front()->GetTopControl();
    if (top == nullptr)
        return nullptr;
    RCPtr<LControl> child = top->GetSubControl(kStatusBarName);
    // The cast gives null both for a missing child and for one that is no status bar.
    return RCPtr<IStatusBar>(dynamic_cast<IStatusBar*>(child.Get()));
}

String LApplication::GetFolder(int kind)
{
    if (kind == kKitFolderKind || kind == kInstrumentFolderKind)
        kind = DocumentsFolderKind;
    return LApplicationBase<LApplication>::GetFolder(kind);
}

int32_t LApplication::GetIniFile(int kind)
{
    // The kind indexes kSettingsFiles below, so this test also keeps the index within 0 and 1.
    if (kind != kAppSettingsFile && kind != kUserSettingsFile)
        return 0;
    // A reference, so that OpenIniFile writes the new handle straight into the member that the
    // next call tests.
    int32_t& handle = kind == kAppSettingsFile ? mAppSettingsFile : mUserSettingsFile;
    if (handle != 0)
        return handle;
    const SettingsFile& file = kSettingsFiles[kind];
    const String path = GetFolder(file.mFolderKind) + String(L"\\") + String(file.mFileName);
    String product;
    GetProductName(product);
    // A file that fails leaves the handle at 0; its callers then use their defaults.
    GetPellarnox()->OpenIniFile(path, kSettingsVersion, product, handle);
    return handle;
}

HRESULT LApplication::RunApplicationStartup()
{
    const HRESULT started = LApplicationBase<LApplication>::RunApplicationStartup();
    if (FAILED(started))
        return started;
    RegisterEditorControlTypes(*GetControlFactory());
    // Stored before Initialize runs, so GetEngine already answers during it. After a failed
    // Initialize the engine stays held, and shut-down still reaches it.
    mEngine = LRootModuleEngine::Create();
    return mEngine->Initialize(0);
}

void LApplication::RunMessageLoop()
{
    if (LHostApplication* host = LHostApplication::Get())
        host->RunMessageLoop();
    else
        LApplicationBase<LApplication>::RunMessageLoop();
}

HRESULT LApplication::RunApplicationShutdown()
{
    // The base's result is dropped so that a failure there doesn't keep the engine from being
    // stopped.
    LApplicationBase<LApplication>::RunApplicationShutdown();
    if (mEngine)
        mEngine->Shutdown();
    return 0;
}

bool LApplication::CanExit()
{
    if (!mEngine || mEngine->CanExit())
        return true;
    // The counted reference keeps the window object alive until the wait cursor is set again,
    // however long the message box stays open.
    RCPtr<IRootWindow> window = GetRootWindows().empty() ? nullptr : GetRootWindows().front();
    if (window)
        window->SetCursor(LoadCursorByName(UI_CURSOR_ARROW));
    ShowMessageBox(kImportRunningText, kImportRunningCaption, MB_ICONINFORMATION);
    if (window)
        window->SetCursor(LoadCursorByName(UI_CURSOR_WAIT));
    return false;
}

// The caller gets a counted reference of its own, or null before start-up has created the engine.
RCPtr<LRootModuleEngine> LApplication::GetEngine() { return mEngine; }

String LApplication::GetLocalizedString(const String& key)
{
    return LookupText(GetApplicationStringTable(), key.GetData());
}

int LApplication::ShowMessageBox(const String& text, const String& caption, UINT flags)
{
    // The base must be named here: an unqualified call would pick this override again and recurse
    // without end.
    return LApplicationBase<LApplication>::ShowMessageBox(text, caption, flags);
}
