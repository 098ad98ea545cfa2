// Turning large reports into the body and tree HTML. The stylesheets sort processes and
// applications and split them into columns by sorted position, so the time should grow as
// n log n with the report; a rule that counts earlier entries per entry shows up here as a
// quadratic jump between the three sizes.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/SyntheticReport.h"
#include "localisation/Localisation.h"
#include "viewer/ReportTranslation.h"

namespace {

void Transform(benchmark::State& state, std::string_view stylesheet) {
    OverrideUiLanguage(kUiEnglish);
    const std::u16string report = SyntheticReport(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::u16string text = report;
        std::unique_ptr<std::u16string> html = TranslateXMLToHTML(text, stylesheet);
        if (!html) {
            state.SkipWithError("the stylesheet failed");
            return;
        }
        benchmark::DoNotOptimize(html->data());
    }
    state.counters["processes"] = static_cast<double>(state.range(0));
    state.counters["applications"] = static_cast<double>(state.range(0) * 4);
    state.counters["report_MiB"] = static_cast<double>(report.size() * 2) / (1 << 20);
}

void BM_TransformBody(benchmark::State& state) {
    Transform(state, kBodyStylesheet);
}
void BM_TransformTree(benchmark::State& state) {
    Transform(state, kTreeStylesheet);
}

BENCHMARK(BM_TransformBody)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformTree)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
