// What a change of the editor's selection costs, and reading it back. Each
// change rebuilds the selection's views by class at once, so that reading
// a selection never writes it on whichever thread reads; the centre of the
// selected nodes is worked out at each call, since they move.
#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/tree/IdentityNode.h"
#include "scene/nodes/tree/SelectionEventSource.h"
#include "tools/selection/SelectionBufferStack.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Nodes under one top, and two halves of them to select in turn.
struct Scene {
    explicit Scene(int count)
    {
        root.setName("World");
        for (int i = 0; i < count; ++i) {
            auto node = std::make_unique<IdentityNode>();
            node->setName("node" + std::to_string(i));
            root.addChild(node.get(), false);
            (i % 2 == 0 ? firstHalf : secondHalf).push_back(node.get());
            all.push_back(node.get());
            nodes.push_back(std::move(node));
        }
    }
    ~Scene()
    {
        for (const std::unique_ptr<IdentityNode>& node : nodes)
            root.removeChild(node.get());
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    IdentityNode root;
    std::vector<std::unique_ptr<IdentityNode>> nodes;
    std::vector<PropertySource*> firstHalf;
    std::vector<PropertySource*> secondHalf;
    std::vector<PropertySource*> all;
};

// A stack whose selection holds every node of a scene.
struct EverythingSelected {
    explicit EverythingSelected(int count) : scene(count)
    {
        const SelectionFilter everything;
        stack.changeSelection(scene.all, nullptr, SelectionEventSource::SelectReplace, everything, everything);
    }
    SelectionBuffer& primary() { return stack.getPrimary(); }

    Scene scene;
    SelectionBufferStack stack;
};

// One replace of the whole selection by the other half of the nodes, as a
// click or a Select All does: the command, the marks and the views.
void BM_SelectionReplace(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    SelectionBufferStack stack;
    const SelectionFilter everything;
    bool first = true;
    for (auto _ : state) {
        stack.changeSelection(first ? scene.firstHalf : scene.secondHalf, nullptr,
                              SelectionEventSource::SelectReplace, everything, everything);
        first = !first;
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) / 2));
}
BENCHMARK(BM_SelectionReplace)->Arg(10)->Arg(1000);

// The centre of every selected node, as a tool's handle asks for it.
void BM_SelectionCentre(benchmark::State& state)
{
    EverythingSelected selected(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(selected.primary().getSelectionCentre());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SelectionCentre)->Arg(10)->Arg(1000);

// The selected nodes and the root nodes among them, as each frame and each
// tool reads them.
void BM_SelectionRead(benchmark::State& state)
{
    EverythingSelected selected(static_cast<int>(state.range(0)));
    SelectionBuffer& primary = selected.primary();
    for (auto _ : state) {
        benchmark::DoNotOptimize(primary.getSelectedObjectNodes().size());
        benchmark::DoNotOptimize(primary.getSelectedRootNodes().size());
    }
}
BENCHMARK(BM_SelectionRead)->Arg(1000);

} // namespace
