#pragma once
// Movable global memory blocks, the form in which the system takes data from a program: the
// clipboard's formats and streams over memory.
//
// Threads: any.

#include <windows.h>

#include <cstddef>

namespace NB
{

// A movable block holding a copy of size bytes (size above 0); null when it can't be made or
// locked. The caller frees it with GlobalFree unless a system call took it over.
HGLOBAL CopyToMovableBlock(const void* bytes, size_t size);

} // namespace NB
