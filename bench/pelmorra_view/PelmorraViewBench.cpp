// The view's work per mouse event and per command on the largest document
// (1024 x 1024): composing the picture with both onion layers, a flood fill
// of the whole frame with a screentone, and stamping a turned selection.
#include "pelmorra/CPelmorraDoc.h"
#include "pelmorra/CPelmorraView.h"
#include "pelmorra/PelmorraCommands.h"
#include "pelmorra/ViewHost.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSize = 1024;

struct Scene {
    CPelmorraDoc doc;
    ViewHost host;
    std::unique_ptr<CPelmorraView> view;

    Scene()
    {
        doc.SetNewSizePrompt([](int& w, int& h) { w = h = kSize; });
        doc.OnNewDocument();
        doc.AddFrame();
        doc.AddFrame();
        for (size_t f = 0; f < 3; ++f)
            for (int y = 0; y < kSize; y += 7)
                for (int x = 0; x < kSize; ++x)
                    doc.GetFrameBitmap(f)->SetPixel(x, (y + static_cast<int>(f)) % kSize, false);
        view = std::make_unique<CPelmorraView>(doc, host);
        view->OnCommand(PelmorraCommand::kNextFrame);
    }

    void press(int x, int y) { view->OnLButtonDown(x * view->GetZoom() + 2, y * view->GetZoom() + 2); }
    void move(int x, int y) { view->OnMouseMove(x * view->GetZoom() + 2, y * view->GetZoom() + 2); }
    void release(int x, int y) { view->OnLButtonUp(x * view->GetZoom() + 2, y * view->GetZoom() + 2); }
};

void BM_Compose(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.view->Compose());
}
BENCHMARK(BM_Compose)->Unit(benchmark::kMillisecond);

void BM_FloodFillWholeFrame(benchmark::State& state)
{
    Scene scene;
    scene.view->OnCommand(PelmorraCommand::kClearFrame);
    scene.view->OnCommand(PelmorraCommand::kPencil + 1);
    scene.view->OnCommand(PelmorraCommand::kScreentone0 + 4);
    for (auto _ : state) {
        // Fill the white frame, then undo so the next fill has it all again.
        scene.press(1, 1);
        scene.release(1, 1);
        scene.view->OnCommand(PelmorraCommand::kUndo);
    }
}
BENCHMARK(BM_FloodFillWholeFrame)->Unit(benchmark::kMillisecond);

void BM_StampTurnedSelection(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    Scene scene;
    scene.view->OnCommand(PelmorraCommand::kModeScale + 2);
    scene.view->OnCommand(PelmorraCommand::kSelect);
    for (auto _ : state) {
        scene.press(100, 100);
        scene.move(100 + side, 100 + side);
        scene.release(100 + side, 100 + side);
        // Turn by dragging the bottom-right corner a little, then stamp.
        scene.press(100 + side, 100 + side);
        scene.move(100 + side - side / 4, 100 + side + side / 4);
        scene.release(100 + side - side / 4, 100 + side + side / 4);
        scene.press(1000, 10);
        scene.release(1000, 10);
    }
}
BENCHMARK(BM_StampTurnedSelection)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

} // namespace
