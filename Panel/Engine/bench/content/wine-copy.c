/* The platform's floor for the content-package import, run under the same Wine as the program:
 * one pass over the package with 64 KB ReadFile calls, each file's data summed (zlib crc32) and
 * written with WriteFile to a new file below root, with no other checks and no staged files.
 * Built by run-content-bench with the cross compiler.
 *   wine-copy.exe <package> <root> [flushers]    prints "copy <milliseconds>" for the work alone
 * flushers: 0 (the default) flushes nothing; -1 flushes each file (FlushFileBuffers) before it is
 * closed; N > 0 hands each written file to N threads that flush and close it, as the import does. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

enum { kBlockSize = 65536, kQueueSize = 64, kMaxFlushers = 32 };

static HANDLE gPackage;
static unsigned char gBlock[kBlockSize];
static DWORD gBegin, gEnd;

/* The files waiting for a flushing thread; NULL tells a thread to stop. */
static CRITICAL_SECTION gLock;
static HANDLE gQueue[kQueueSize];
static unsigned gHead, gTail;
static HANDLE gQueued, gFree;

static void Enqueue(HANDLE file)
{
    WaitForSingleObject(gFree, INFINITE);
    EnterCriticalSection(&gLock);
    gQueue[gTail++ % kQueueSize] = file;
    LeaveCriticalSection(&gLock);
    ReleaseSemaphore(gQueued, 1, NULL);
}

static DWORD WINAPI RunFlusher(void* unused)
{
    (void)unused;
    for (;;)
    {
        WaitForSingleObject(gQueued, INFINITE);
        EnterCriticalSection(&gLock);
        HANDLE file = gQueue[gHead++ % kQueueSize];
        LeaveCriticalSection(&gLock);
        ReleaseSemaphore(gFree, 1, NULL);
        if (file == NULL)
            return 0;
        FlushFileBuffers(file);
        CloseHandle(file);
    }
}

static int Fill(void)
{
    gBegin = 0;
    return ReadFile(gPackage, gBlock, kBlockSize, &gEnd, NULL) && gEnd > 0;
}

static int ReadBytes(void* destination, DWORD count)
{
    unsigned char* target = destination;
    while (count > 0)
    {
        if (gBegin == gEnd && !Fill())
            return 0;
        DWORD part = count < gEnd - gBegin ? count : gEnd - gBegin;
        memcpy(target, gBlock + gBegin, part);
        gBegin += part;
        target += part;
        count -= part;
    }
    return 1;
}

static DWORD ReadWord(void)
{
    unsigned char bytes[4] = {0};
    ReadBytes(bytes, 4);
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (DWORD)bytes[3] << 24;
}

/* Makes every folder of path below root; path has "\" separators. */
static void MakeFolders(const char* path)
{
    char partial[1024];
    for (size_t i = 0; path[i] != 0; ++i)
    {
        if (path[i] != '\\')
            continue;
        memcpy(partial, path, i);
        partial[i] = 0;
        CreateDirectoryA(partial, NULL);
    }
}

static int CopyFileData(const char* target, DWORD size, int flushers)
{
    MakeFolders(target);
    HANDLE file = CreateFileA(target, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    uLong crc = crc32(0, Z_NULL, 0);
    while (size > 0)
    {
        if (gBegin == gEnd && !Fill())
            return 0;
        DWORD part = size < gEnd - gBegin ? size : gEnd - gBegin;
        DWORD written = 0;
        crc = crc32(crc, gBlock + gBegin, part);
        if (!WriteFile(file, gBlock + gBegin, part, &written, NULL) || written != part)
            return 0;
        gBegin += part;
        size -= part;
    }
    if (flushers > 0)
    {
        Enqueue(file);
        return ReadWord() == crc;
    }
    if (flushers < 0)
        FlushFileBuffers(file);
    CloseHandle(file);
    return ReadWord() == crc;
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const int flushers = argc > 3 ? atoi(argv[3]) : 0;
    HANDLE threads[kMaxFlushers];
    if (flushers > kMaxFlushers)
        return 2;
    InitializeCriticalSection(&gLock);
    gQueued = CreateSemaphoreA(NULL, 0, kQueueSize, NULL);
    gFree = CreateSemaphoreA(NULL, kQueueSize, kQueueSize, NULL);
    for (int i = 0; i < flushers; ++i)
        threads[i] = CreateThread(NULL, 0, RunFlusher, NULL, 0, NULL);

    gPackage = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (gPackage == INVALID_HANDLE_VALUE)
        return 1;
    unsigned char header[8];
    if (!ReadBytes(header, 8))
        return 1;
    for (;;)
    {
        unsigned char type = 0;
        char path[300];
        size_t length = (size_t)snprintf(path, sizeof path, "%s\\", argv[2]);
        if (!ReadBytes(&type, 1))
            return 1;
        do
        {
            if (!ReadBytes(&path[length], 1) || length + 1 >= sizeof path)
                return 1;
            if (path[length] == '/')
                path[length] = '\\';
        } while (path[length++] != 0);
        if (type == 0)
            break;
        if (type == 1)
        {
            if (!CopyFileData(path, ReadWord(), flushers))
                return 1;
            continue;
        }
        ReadWord();
        ReadWord();
        if (type == 3)
        {
            MakeFolders(path);
            CreateDirectoryA(path, NULL);
        }
    }
    CloseHandle(gPackage);
    for (int i = 0; i < flushers; ++i)
        Enqueue(NULL);
    if (flushers > 0)
        WaitForMultipleObjects((DWORD)flushers, threads, TRUE, INFINITE);
    QueryPerformanceCounter(&end);
    printf("copy %.1f\n", 1000.0 * (double)(end.QuadPart - start.QuadPart) / (double)frequency.QuadPart);
    return 0;
}
