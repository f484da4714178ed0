// One short text read through the application profile, from a settings
// store that also holds one value of the given size (a damaged or foreign
// store: a pane list of 1.3 MB, a value of 50 MB). A start reads the store
// some fifty times; the store's text is parsed again only when it changes.

#include "platform/ui/framework/ApplicationProfile.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace {

constexpr const char* kSettingsBenchKey = "Tavolant";
constexpr const char* kSettingsBenchProfile = "benchmark";

void BM_ProfileTextBesideALargeValue(benchmark::State& state)
{
    const TempDir dir;
    const ScopedEnv user("XDG_CONFIG_HOME", (dir.path() / "config").string());
    const platform::ui::ApplicationProfile profile(kSettingsBenchKey, kSettingsBenchProfile);
    profile.writeString("Bars", "Panes", std::string(static_cast<std::size_t>(state.range(0)), '7'));
    profile.writeString("Layout", "Placement", "1,0,0,640,480");
    benchmark::DoNotOptimize(profile.getString("Layout", "Placement"));
    for (auto _ : state)
        benchmark::DoNotOptimize(profile.getString("Layout", "Placement"));
    state.SetLabel(std::to_string(state.range(0) / 1024) + " KiB beside it");
}
BENCHMARK(BM_ProfileTextBesideALargeValue)->Arg(1)->Arg(1300 * 1024)->Arg(50 * 1024 * 1024);

} // namespace
