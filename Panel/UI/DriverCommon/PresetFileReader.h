#pragma once
// The preset file: a list of parameter values of the module, read and applied one by one in file
// order. Nothing in the program writes one; this is the reading side, and its rules define the layout.
//
// Little-endian, no padding:
//   header  u32 version (1), u32 identity first word, u32 identity second word (the device the file
//           was made for; the one known device is (0, 0))
//   record  u32 length L counting this field (at least 16), u32 reserved (0), s32 absolute
//           parameter id (below kParamSpaceSize), then the value as one variant record (Variant::ReadRecord)
//           within the L - 12 bytes that follow the id
// Records follow back to back up to the end of the file.
//
// The whole file is checked before any value is handed on: a malformed record anywhere refuses the
// file and applies none of it, so a cut or damaged preset never leaves the module half set. Every
// record's length is checked against what is left of the file before any storage is taken for it,
// so a hostile or cut file costs no more memory than its own size. An id outside the parameter space
// is malformed too: the negative ids are the device link's own commands (the whole parameter block,
// an echo), which a file of values must not reach.
//
// Threads: no state of its own; the thread that calls Read is the one the sink is called on.

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamLayout.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamRecords.h"
#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Storage/Variant.h"

#include <cstdint>

namespace NB
{

// Where the values of a preset file go, in file order.
class IPresetValueSink
{
public:
    virtual ~IPresetValueSink() = default;
    // One record's value for the parameter (an empty qualifier: the format stores none). The
    // sink's own refusal is not the reader's concern.
    virtual void ApplyPresetValue(const ParamDescriptor& descriptor, const Variant& value) = 0;
};

// The results of a read; the only report the reader gives its caller.
enum PresetFileResult : int32_t
{
    kPresetFileRead = 0, // read to its end; every value went to the sink
    // The failures below hand no value to the sink.
    kPresetFileVersionZero = -1,   // version 0
    kPresetFileVersionTooNew = -2, // version 2 or above
    kPresetFileUnreadable = -3,    // cannot be opened or read, cut short, or a record is malformed
    kPresetFileOtherDevice = -4    // made for another device
};

// One read's outcome: the result, and for a failure where and why, for the debugger output.
struct PresetFileReadResult
{
    int32_t mResult = kPresetFileRead;
    // The file offset of the header or record that was refused; 0 on success.
    uint32_t mOffset = 0;
    // A short English reason; empty on success.
    const char* mReason = "";
};

class LPresetFileReader
{
public:
    // The byte layout, named once.
    static constexpr uint32_t kHeaderSize = 12;
    static constexpr uint32_t kSupportedVersion = 1;
    static constexpr uint32_t kLengthFieldSize = 4;
    // Length, reserved word and id before a record's value.
    static constexpr uint32_t kRecordHeaderSize = 12;
    static constexpr uint32_t kMinRecordLength = 16;
    // Ids 0 to this - 1 name the module's parameters.
    static constexpr uint32_t kParamSpaceSize = ParamLayout::kParamSpaceSize;
    // The record buffer grows in steps of this many bytes.
    static constexpr uint32_t kBufferGranularity = 512;

    // Reads the file at path and, once all of it has passed, hands every value to the sink in file
    // order; a refused file hands none. The file is opened for reading with
    // others allowed to read and write it, and closed before Read returns.
    static PresetFileReadResult Read(const String& path, IPresetValueSink& sink);

    // True when the identity pair names a device this program edits.
    static bool IsKnownDevice(uint32_t first, uint32_t second);
};

} // namespace NB
