#pragma once
// What the framework's benchmarks print: min, median and max of several timed runs of one step as
// "measure NAME runs N min A median B max C ms", and the machine's load. The steps are timed inside
// the program, so Wine's start-up stays out of every figure.
//
// Threads: the benchmark's main thread.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace NBBench
{

inline double NowMs()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Times run runs times (prepare, when given, runs untimed before each) and prints the figures; a run
// that answers false ends the step with "measure NAME failed".
inline void Measure(const char* name, int runs, const std::function<bool()>& run,
                    const std::function<void()>& prepare = nullptr)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        if (prepare)
            prepare();
        const double start = NowMs();
        if (!run())
        {
            printf("measure %s failed\n", name);
            return;
        }
        times.push_back(NowMs() - start);
    }
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    const double median = (times[(times.size() - 1) / 2] + times[times.size() / 2]) / 2;
    printf("measure %s runs %d min %.2f median %.2f max %.2f ms\n", name, runs, times.front(), median,
           times.back());
}

// The machine's load average as Linux reports it (Wine maps the root at Z:); "unknown" without it.
inline std::string LoadAverage()
{
    FILE* file = fopen("Z:\\proc\\loadavg", "r");
    if (file == nullptr)
        return "unknown";
    char text[128] = {};
    fgets(text, sizeof text, file);
    fclose(file);
    std::string load = text;
    while (!load.empty() && (load.back() == '\n' || load.back() == '\r'))
        load.pop_back();
    return load;
}

} // namespace NBBench
