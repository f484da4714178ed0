// One short text read through the application profile, from a settings
// store that also holds one value of the given size (a damaged or foreign
// store: a pane list of 1.3 MB, a value of 50 MB). A start reads the store
// some fifty times; the store's text is parsed again only when it changes.

#include "platform/os/Registry.h"
#include "platform/os/RegistryFile.h"
#include "platform/ui/framework/ApplicationProfile.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <optional>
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

// What an exit stores (the layout's panes and placement, some twenty values)
// into a store of 50 MB of 63 KiB values: value by value, each rewriting the
// whole file, or in one write batch (argument 1).
void BM_ExitWritesIntoALargeStore(benchmark::State& state)
{
    const TempDir dir;
    const ScopedEnv user("XDG_CONFIG_HOME", (dir.path() / "config").string());
    const platform::ui::ApplicationProfile profile(kSettingsBenchKey, kSettingsBenchProfile);
    {
        const platform::os::RegistryWriteBatch filling(platform::os::RegistryHive::CurrentUser);
        for (int i = 0; i < 800; ++i)
            profile.writeString("Stored", "Value " + std::to_string(i), std::string(63 * 1024, 'v'));
    }
    const bool batched = state.range(0) != 0;
    int round = 0;
    for (auto _ : state) {
        std::optional<platform::os::RegistryWriteBatch> oneWrite;
        if (batched)
            oneWrite.emplace(platform::os::RegistryHive::CurrentUser);
        for (int i = 0; i < 20; ++i)
            profile.writeString("Layout", "Pane " + std::to_string(i), std::to_string(++round));
    }
    state.SetLabel(batched ? "one write batch" : "value by value");
}
BENCHMARK(BM_ExitWritesIntoALargeStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first parse of a store that another program filled: the given number
// of keys of a few values each, or one key holding the given number of
// values. Each name is checked against those before it; the time per key
// must stay flat as the store grows.
std::string registryOfKeys(std::size_t keys)
{
    std::string text = "kestrova registry 1\n";
    for (std::size_t i = 0; i < keys; ++i) {
        text += "key \"Software\\\\Other Maker\\\\Tool\\\\Document " + std::to_string(i) + "\"\n";
        text += "  string \"Path\" \"/home/person/documents/file " + std::to_string(i) + "\\x00\"\n";
        text += "  dword \"Count\" 0x0000002a\n";
    }
    return text;
}

std::string registryOfValues(std::size_t values)
{
    std::string text = "kestrova registry 1\nkey \"Software\\\\Other Maker\\\\Tool\"\n";
    for (std::size_t i = 0; i < values; ++i)
        text += "  dword \"Value " + std::to_string(i) + "\" 0x0000002a\n";
    return text;
}

// What a start does with the person's store once it holds 300,000 keys of
// another program: the look at whether the store is damaged, the program's
// reads, the window's layout stored, and the installation id it keeps. The
// first start (argument 0) finds none of its own values and writes them; a
// later one (argument 1) stores what it read and so writes nothing. Each
// round starts over a store file of its own, as a new process would, so
// nothing known of an earlier round helps; the store is parsed once.
constexpr std::size_t kStartStoreKeys = 300000;

// Keys of one number each under short paths: some 17 MiB for 300,000.
std::string registryOfSmallKeys(std::size_t keys)
{
    std::string text = "kestrova registry 1\n";
    for (std::size_t i = 0; i < keys; ++i)
        text += "key \"Software\\\\Other\\\\Doc " + std::to_string(i) + "\"\n  dword \"Count\" 0x0000002a\n";
    return text;
}
constexpr int kStartReads = 16;
constexpr int kStartLayoutValues = 20;

// The layout's values go into two sections, as the window's panes and its
// placement do.
std::string layoutSection(int value)
{
    return value % 2 == 0 ? "Bars" : "Layout";
}

void BM_StartOverALargeStore(benchmark::State& state)
{
    const bool later = state.range(0) != 0;
    const TempDir dir;
    std::string store;
    if (!later) {
        store = registryOfSmallKeys(kStartStoreKeys);
    } else {
        const ScopedEnv user("XDG_CONFIG_HOME", (dir.path() / "made").string());
        std::filesystem::create_directories(platform::os::registryHiveFolder(platform::os::RegistryHive::CurrentUser));
        TempDir::writeFile(platform::os::registryHiveFile(platform::os::RegistryHive::CurrentUser),
                           registryOfSmallKeys(kStartStoreKeys));
        const platform::ui::ApplicationProfile profile(kSettingsBenchKey, kSettingsBenchProfile);
        const platform::os::RegistryWriteBatch filling(platform::os::RegistryHive::CurrentUser);
        for (int i = 0; i < kStartLayoutValues; ++i)
            profile.writeString(layoutSection(i), "Pane " + std::to_string(i), std::to_string(i));
        profile.writeString("Update", "Installation", "0123456789abcdef");
    }
    if (later)
        store = TempDir::readFile(dir.path() / "made" / "kestrova-suite" / "registry");
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path config = dir.path() / ("start" + std::to_string(++round));
        const ScopedEnv user("XDG_CONFIG_HOME", config.string());
        std::filesystem::create_directories(platform::os::registryHiveFolder(platform::os::RegistryHive::CurrentUser));
        TempDir::writeFile(platform::os::registryHiveFile(platform::os::RegistryHive::CurrentUser), store);
        state.ResumeTiming();

        benchmark::DoNotOptimize(platform::os::setAsideDamagedHive(platform::os::RegistryHive::CurrentUser));
        const platform::ui::ApplicationProfile profile(kSettingsBenchKey, kSettingsBenchProfile);
        for (int i = 0; i < kStartReads; ++i)
            benchmark::DoNotOptimize(
                profile.getString(layoutSection(i % kStartLayoutValues), "Pane " + std::to_string(i % kStartLayoutValues)));
        {
            const platform::os::RegistryWriteBatch layout(platform::os::RegistryHive::CurrentUser);
            for (int i = 0; i < kStartLayoutValues; ++i)
                profile.writeString(layoutSection(i), "Pane " + std::to_string(i), std::to_string(i));
        }
        profile.writeString("Update", "Installation", "0123456789abcdef");

        state.PauseTiming();
        std::filesystem::remove_all(config);
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(store.size() / (1024 * 1024)) + " MiB, " + (later ? "a later start" : "the first start"));
}
BENCHMARK(BM_StartOverALargeStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void parseRegistry(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        std::string error;
        auto file = platform::os::RegistryFile::parse(text, error);
        if (!file)
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(file);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel(std::to_string(text.size() / (1024 * 1024)) + " MiB");
}

void BM_RegistryFirstParseOfKeys(benchmark::State& state)
{
    parseRegistry(state, registryOfKeys(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_RegistryFirstParseOfKeys)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

void BM_RegistryFirstParseOfValues(benchmark::State& state)
{
    parseRegistry(state, registryOfValues(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_RegistryFirstParseOfValues)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

} // namespace
