#pragma once
// NB::IGLSetupReporter: where the OpenGL renderer's set-up failures are shown before it throws. The
// default shows a warning box with the driver advice appended; tests put a recorder in its place,
// since a box would wait for a click that never comes.
//
// The texts come from the framework's string table, which the application hands over as it starts
// (SetGLSetupTextTable); a key the table lacks, or no table, gives the English text.
//
// Threads: UI thread.

#include "NBFramework/System/IStringTable.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

namespace NB
{

// The set-up messages, by the string-table key they were written for.
enum class GLSetupMessage
{
    ChoosePixelFormat,  // GL_ERROR_MESSAGE_CHOOSE_PIXEL_FORMAT
    SetPixelFormat,     // GL_ERROR_MESSAGE_SET_PIXEL_FORMAT
    CreateContext,      // GL_ERROR_MESSAGE_CREATE_CONTEXT
    GetProcAddress,     // GL_ERROR_MESSAGE_GET_PROC_ADDRESS, a format of the error code and its text
    MakeContextCurrent, // GL_ERROR_MESSAGE_MAKE_CONTEXT_CURRENT, the same format
};

class IGLSetupReporter
{
public:
    virtual ~IGLSetupReporter() = default;
    // Shows text (the message with the driver advice appended) under the error caption.
    virtual void Report(const String& text, UINT style) = 0;
};

// The message box with no owner window.
class LGLMessageBoxReporter : public IGLSetupReporter
{
public:
    void Report(const String& text, UINT style) override;
};

// The table the texts are read from (the application's "Framework" string table); null for the
// English texts.
void SetGLSetupTextTable(const RCPtr<IStringTable>& table);
// The text of a message, with the driver advice appended.
String GetGLSetupText(GLSetupMessage message);
// GL_ERROR_CAPTION's text.
String GetGLErrorCaption();
// A formatted message (GetProcAddress, MakeContextCurrent) of the calling thread's last error:
// its code and the system's text for it, cut to 179 characters.
String FormatGLSetupError(GLSetupMessage message, DWORD error);

} // namespace NB
