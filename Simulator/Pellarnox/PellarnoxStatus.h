#pragma once
// The statuses the stand-in ini library answers. 0 and kBufferTooSmall are what the editor's binding
// relies on; the rest are this library's own.

#include <cstdint>

namespace Pellarnox
{

const int32_t kOk = 0;
// The handle names no open file.
const int32_t kNoSuchFile = -1;
// The buffer is too small; the out length holds the size needed, terminating zero included.
const int32_t kBufferTooSmall = -2;
// A null pointer, a key this format cannot hold, or an index or count out of range.
const int32_t kBadArgument = -3;
// No key, name or item at that place.
const int32_t kNotFound = -4;
// The file could not be written; the settings stay as they were before the call.
const int32_t kWriteFailed = -5;
// The file exists but could not be read.
const int32_t kReadFailed = -6;
// The stored text is no decimal integer; the default was given instead.
const int32_t kNotANumber = -7;

} // namespace Pellarnox
