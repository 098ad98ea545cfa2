// A whole scan of this machine, and in the same run a hardware lister on the same machine
// (lshw -xml), so that the two can be compared.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/scan/ScanProgress.h"
#include "app/scan/ScanWorker.h"
#include "platform/machine/Machine.h"

namespace {

class SilentProgress : public ScanProgress {
public:
    void SetProgressRange(int, int) override {}
    void SetProgressText(unsigned) override {}
    bool StepProgress() override { return false; }
};

void BM_ScanThisMachine(benchmark::State& state) {
    std::size_t reportBytes = 0;
    for (auto _ : state) {
        // A new machine each time: nothing read by an earlier scan is reused.
        std::unique_ptr<Machine> machine = OpenLocalMachine();
        SilentProgress progress;
        std::u16string report =
            ScanMachine(progress, *machine, DefaultScanCollectors()).value_or(std::u16string());
        reportBytes = report.size() * 2;
        benchmark::DoNotOptimize(report.data());
    }
    state.counters["report_KiB"] = static_cast<double>(reportBytes) / 1024.0;
}
BENCHMARK(BM_ScanThisMachine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LshwXml(benchmark::State& state) {
    for (auto _ : state) {
        FILE* pipe = popen("lshw -xml -quiet 2>/dev/null", "r");
        if (!pipe) {
            state.SkipWithError("lshw cannot be started");
            return;
        }
        char buffer[65536];
        std::size_t total = 0;
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
            total += got;
        }
        if (pclose(pipe) != 0 || total == 0) {
            state.SkipWithError("lshw is not installed or failed");
            return;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_LshwXml)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
