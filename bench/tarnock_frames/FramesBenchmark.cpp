// Frame pictures and timeline thumbnails of a busy frame at the default
// animation size: what Next Frame, redrawing all thumbnails and the exports
// cost per frame.
#include "tarnock/FrameDrawing.h"
#include "tarnock/TarnockProject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <benchmark/benchmark.h>

namespace {

// Nothing here is random, so every run draws the same picture and timings can be compared.
TarnockProject BusyProject(int figures)
{
    TarnockProject project;
    project.Frames.resize(1);
    TFigures& frame = project.Frames[0];
    frame.SetCount(figures);
    for (int i = 0; i < figures; ++i) {
        frame[i].SetFigureType(project.FigureTypes, 1);
        // Twenty sizes in turn, from 0.5 to 1.45.
        frame[i].Scale = 0.5f + 0.05f * static_cast<float>(i % 20);
        // The steps 37 and 53 share no factor with 430 and 250, so the figures scatter without
        // repeating a place early: x stays in 40 to 469 and y in 120 to 369. Figure 12 lands at x
        // = 40 + 444 % 430 = 54, y = 120 + 636 % 250 = 256.
        frame[i].PlaceHandles(project.FigureTypes,
                              {static_cast<float>(40 + (i * 37) % 430), static_cast<float>(120 + (i * 53) % 250)});
    }
    return project;
}

// Picture and canvas are made once and drawn over in each round, so their allocation is not timed.
void DrawFrame(benchmark::State& state)
{
    const TarnockProject project = BusyProject(static_cast<int>(state.range(0)));
    platform::ui::Image picture(project.AnimationWidth, project.AnimationHeight);
    platform::ui::Canvas canvas(picture);
    for (auto _ : state) {
        DrawFrameScaled(canvas, project, project.Frames[0], 1.0f);
        benchmark::DoNotOptimize(picture.scanLine(0));
    }
}
BENCHMARK(DrawFrame)->Arg(1)->Arg(20)->Arg(100);

void ShrinkToThumbnail(benchmark::State& state)
{
    const TarnockProject project = BusyProject(20);
    platform::ui::Image picture(project.AnimationWidth, project.AnimationHeight);
    platform::ui::Canvas canvas(picture);
    DrawFrameScaled(canvas, project, project.Frames[0], 1.0f);
    const int height = ThumbnailHeight();
    platform::ui::Image thumbnail(ThumbnailWidth(project, height), height);
    for (auto _ : state) {
        // The cast keeps the fraction of the ratio: 400 rows shrunk to 60 would give 6.67, where
        // whole numbers would give 6.
        ShrinkBitmap(picture, thumbnail, static_cast<double>(project.AnimationHeight) / height);
        benchmark::DoNotOptimize(thumbnail.scanLine(0));
    }
}
BENCHMARK(ShrinkToThumbnail);

// Takes the project and the frame, not a finished picture, so unlike ShrinkToThumbnail the time
// includes drawing the figures.
void DoubledThumbnail(benchmark::State& state)
{
    const TarnockProject project = BusyProject(20);
    const int height = ThumbnailHeight();
    const int width = ThumbnailWidth(project, height);
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeThumbnailDoubled(project, project.Frames[0], width, height));
}
BENCHMARK(DoubledThumbnail);

} // namespace
