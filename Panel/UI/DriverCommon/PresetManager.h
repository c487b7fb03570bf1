#pragma once
// NB::LPresetManager: loads a preset file (PresetFileReader.h) when the application centre carries
// NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS with the file's path, and applies every value of it to the
// module through the engine's guarded write. The engine drops values while the module is not
// connected; the load still reads the whole file.
//
// The manager is a distributor of its own: around each load it tells its subscribers
// NID_PRESETFILE_PRE_LOAD (no payload), before the file is opened, and NID_PRESETFILE_POST_LOAD
// (LPresetFileLoadNotificationData with the result), after it is closed, whatever the result. Both
// are delivered before LoadPresetFile returns. A refused file applies nothing; it is named with the
// reason in the status bar (posted through the application object) and on the debugger output.
//
// The device view creates the program's one manager and keeps it for its own lifetime.
//
// Threads: UI thread only. The load request arrives from the application centre's queue.

#include "NBFramework/Notification/NotificationHandler.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>

namespace NB
{

// Asks for a preset file to be loaded; the payload is the path as a counted wide string
// (LWrapperStringable<String>). Posted to the application centre.
constexpr wchar_t NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS[] = L"NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS";
// Told by the manager to its own subscribers around a load.
constexpr wchar_t NID_PRESETFILE_PRE_LOAD[] = L"NID_PRESETFILE_PRE_LOAD";
constexpr wchar_t NID_PRESETFILE_POST_LOAD[] = L"NID_PRESETFILE_POST_LOAD";

// The payload of NID_PRESETFILE_POST_LOAD.
class LPresetFileLoadNotificationData : public virtual LRefCountedObject
{
public:
    static RCPtr<LPresetFileLoadNotificationData> Create(int32_t result);

    // The load's result (PresetFileResult).
    int32_t GetResult() const { return mResult; }

private:
    explicit LPresetFileLoadNotificationData(int32_t result) : mResult(result) {}

    int32_t mResult = 0;
};

class LPresetManager : public LNotificationClient, public LNotificationDistributor
{
public:
    // A new manager subscribed to the load request on the application centre. Throws the
    // failed-result error when the subscription fails.
    static RCPtr<LPresetManager> Create();

    // Tells NID_PRESETFILE_PRE_LOAD, reads the file, tells NID_PRESETFILE_POST_LOAD with the result
    // and returns it (PresetFileResult).
    int32_t LoadPresetFile(const String& path);
    // Reads the file and applies its values through the engine, without the announcements; the
    // result (PresetFileResult). A refused file applies nothing and sets the status-bar text.
    int32_t ReadPresetFile(const String& path);

    // Handler of NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS: loads the path that the payload carries;
    // any other payload is ignored. 1 (handled).
    HRESULT OnLoadControlPanelSettings(const RCPtr<LNotificationDistributor>& source,
                                       const ConstRCPtr<LNotification>& notification);

    // Passes the notification to the handler map once Create has subscribed.
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override;
    // Drops the binding of the pair, then the subscription.
    HRESULT Unsubscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* name) override;
    // Lets go of the manager's own subscribers and of its subscriptions; then the default result.
    HRESULT ReleaseInternalReferences() override;

    // True once Create has made the subscription.
    bool IsCreated() const { return mCreated; }

private:
    LPresetManager() = default;

    RCPtr<LNotificationHandler<LPresetManager>> mHandler;
    bool mCreated = false;
};

} // namespace NB
