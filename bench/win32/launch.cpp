// Start-up of Windows programs, as a user meets it: from CreateProcessW until
// the program's window has painted and it waits for input (WaitForInputIdle
// returns a few milliseconds after the first paint), and its memory then.
// Runs the programs in turn, RUNS times each after one round that is not
// counted, and prints each one's medians and its ratios to the first. A ratio
// is the median of the ratios within each round, and the order of the
// programs is reversed every other round, so that the machine's own drift
// (another process waking, the disk cache) weighs on both sides alike.
//   launch RUNS NAME=PROGRAM.exe NAME=PROGRAM.exe ...
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <psapi.h>
#include <string>
#include <vector>

namespace {

struct Run {
    double ms;
    double kib;
};

Run Once(const std::wstring& program) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + program + L"\"";
    LARGE_INTEGER frequency, start, idle;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        return {-1, -1};
    }
    WaitForInputIdle(process.hProcess, 30000);
    QueryPerformanceCounter(&idle);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(process.hProcess, &memory, sizeof(memory));
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return {static_cast<double>(idle.QuadPart - start.QuadPart) * 1000.0 /
                static_cast<double>(frequency.QuadPart),
            static_cast<double>(memory.WorkingSetSize) / 1024.0};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc < 3) {
        std::printf("usage: launch RUNS NAME=PROGRAM.exe ...\n");
        return 2;
    }
    const int runs = _wtoi(argv[1]);
    std::vector<std::wstring> names, programs;
    for (int i = 2; i < argc; ++i) {
        const std::wstring arg = argv[i];
        const auto equals = arg.find(L'=');
        names.push_back(arg.substr(0, equals));
        programs.push_back(arg.substr(equals + 1));
    }
    std::vector<std::vector<double>> ms(programs.size()), kib(programs.size());
    for (int round = 0; round <= runs; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const std::size_t p = round % 2 ? programs.size() - 1 - i : i;
            const Run run = Once(programs[p]);
            if (run.ms < 0) {
                std::printf("cannot start %ls\n", programs[p].c_str());
                return 1;
            }
            if (round > 0) { // the first round only fills the caches
                ms[p].push_back(run.ms);
                kib[p].push_back(run.kib);
            }
        }
    }
    // Each round's figure over the first program's in the same round.
    const auto ratios = [](const std::vector<double>& values, const std::vector<double>& floor) {
        std::vector<double> out;
        for (std::size_t r = 0; r < values.size(); ++r) {
            out.push_back(values[r] / floor[r]);
        }
        return Median(out);
    };
    std::printf("%-12s %12s %10s %14s %10s\n", "program", "first paint", "ratio", "working set",
                "ratio");
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::printf("%-12ls %9.1f ms %10.3f %10.0f KiB %10.3f\n", names[p].c_str(), Median(ms[p]),
                    ratios(ms[p], ms[0]), Median(kib[p]), ratios(kib[p], kib[0]));
    }
    return 0;
}
