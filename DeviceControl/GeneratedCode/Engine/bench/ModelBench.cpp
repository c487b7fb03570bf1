// Measures the module tree by hand (not a test): building and placing the whole tree, routing every
// id of the space to its owner, and making every default once (what the root's start-up does).
//
//   tools/wine-run build-<name>/bin/DeviceModelBench.exe [rounds]

#include "DeviceControl/GeneratedCode/Engine/Inc/Device.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

// Every allocation of the program is counted, so the tree's heap use can be told.
namespace
{
// Both counters only grow, as the deletes never subtract. A difference of two readings is
// therefore the total requested in between, not what is still held.
std::atomic<size_t> gAllocatedBytes{0};
std::atomic<size_t> gAllocations{0};
} // namespace

void* operator new(size_t size)
{
    gAllocatedBytes += size;
    ++gAllocations;
    // malloc(0) may return null, which would be taken here for running out of memory, so an empty
    // request asks for one byte.
    if (void* block = std::malloc(size != 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace
{

// Gives seconds. The counter's frequency is fixed while the system runs, so it is asked for once
// and kept.
double Now()
{
    static LARGE_INTEGER frequency = []
    {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Counts the module itself and then, recursively, the children its slots really hold; a leaf gives
// 1.
uint32_t CountModules(LParameterizedModule& module)
{
    uint32_t count = 1;
    for (const ChildSlot& slot : module.GetDescription().mChildren)
    {
        for (uint32_t i = 0; i < slot.mCount; ++i)
        {
            if (const ModulePtr child = slot.mGet(module, i))
                count += CountModules(*child);
        }
    }
    return count;
}

// With no parent and first id 0 the device is the top of its tree, so ids and positions are the
// same numbers.
NB::RCPtr<LDevice> BuildPlacedDevice()
{
    NB::RCPtr<LDevice> device = LDevice::Create();
    device->SetFirstParamID(nullptr, 0, 0);
    return device;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;

    const size_t bytesBefore = gAllocatedBytes;
    const size_t allocationsBefore = gAllocations;
    NB::RCPtr<LDevice> device = BuildPlacedDevice();
    // Read before CountModules and the printing, so that the difference covers building and
    // placing alone.
    const size_t bytes = gAllocatedBytes - bytesBefore;
    const size_t allocations = gAllocations - allocationsBefore;
    const uint32_t modules = CountModules(*device);
    std::printf("modules in the tree: %u for %u ids\n", modules, device->GetSpan());
    std::printf("object sizes: zone %u, amplifier %u, multi-sample %u, kit %u bytes\n",
                static_cast<unsigned>(sizeof(LZone)), static_cast<unsigned>(sizeof(LAmplifier)),
                static_cast<unsigned>(sizeof(LMSample)), static_cast<unsigned>(sizeof(LKit)));
    std::printf("heap for one tree: %.1f KiB in %u allocations\n", static_cast<double>(bytes) / 1024.0,
                static_cast<unsigned>(allocations));

    double start = Now();
    // Assigning the new tree drops the reference to the previous one, so releasing an old tree
    // falls into the timed span too.
    for (int i = 0; i < rounds; ++i)
        device = BuildPlacedDevice();
    const double build = (Now() - start) / rounds;
    std::printf("build and place the tree: %.3f ms (mean of %d)\n", build * 1000.0, rounds);

    const int32_t span = static_cast<int32_t>(device->GetSpan());
    uint64_t check = 0;
    start = Now();
    // The sum is printed below, which keeps the routing calls from being dropped as unused. The
    // loop relies on every id of the span having an owner.
    for (int i = 0; i < rounds; ++i)
    {
        for (int32_t id = 0; id < span; ++id)
            check += static_cast<uint32_t>(device->FindModuleForParam(id)->GetFirstParamID());
    }
    const double route = (Now() - start) / rounds;
    std::printf("route all %d ids: %.3f ms, %.1f ns per id (mean of %d; check %llu)\n", span, route * 1000.0,
                route * 1e9 / span, rounds, static_cast<unsigned long long>(check));

    start = Now();
    uint64_t types = 0;
    for (int32_t id = 0; id < span; ++id)
    {
        const ModulePtr owner = device->FindModuleForParam(id);
        // Routing returns a module without parameters only if it has no child slots either; there
        // is no default to make for it.
        if (owner->GetParamCount() != 0)
            types += owner->GetParamValueDefault(id).GetTypeCode();
    }
    std::printf("route and make every default once: %.3f ms (check %llu)\n", (Now() - start) * 1000.0,
                static_cast<unsigned long long>(types));
    return 0;
}
