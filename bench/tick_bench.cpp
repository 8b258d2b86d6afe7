#include "model/procedimientos.h"
#include "shell/desktop_viewer.h"
#include "shell/principal.h"
#include "shell/program_folder.h"
#include "support/paint_log.h"
#include "surface/incremental_raster.h"
#include "surface/raster_surface.h"
#include "surface/recording_surface.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

namespace {

using orvane::SurfaceCall;

template <typename SurfaceType> void dibujar(benchmark::State &state)
{
    SurfaceType surface;
    orvane::Procedimientos model(surface);
    model.load();
    model.Contador = static_cast<std::int16_t>(state.range(0));
    for (auto _ : state) {
        model.Dibujar();
        if constexpr (std::is_same_v<SurfaceType, orvane::RecordingSurface>)
            surface.reset();
    }
}

// The whole figure due at a tick; 652 draws the most.
BENCHMARK(dibujar<orvane::RecordingSurface>)->Name("Dibujar/recording")->Arg(0)->Arg(255)->Arg(652);
BENCHMARK(dibujar<orvane::RasterSurface>)->Name("Dibujar/raster")->Arg(0)->Arg(255)->Arg(652);

// The calls of every tick of a cycle as Dibujar hands them over, tick 0 after the wrap's clear.
std::vector<std::vector<SurfaceCall>> cycleCalls()
{
    orvane::RecordingSurface recorder;
    orvane::Procedimientos model(recorder);
    model.load();
    std::vector<std::vector<SurfaceCall>> ticks;
    for (std::int16_t tick = 0; tick <= orvane::kLastTick; ++tick) {
        if (tick == 0)
            recorder.clear();
        model.Contador = tick;
        model.Dibujar();
        ticks.push_back(recorder.calls());
        recorder.reset();
    }
    return ticks;
}

void replay(const std::vector<SurfaceCall> &calls, orvane::Surface &surface)
{
    for (const SurfaceCall &call : calls) {
        switch (call.kind) {
        case SurfaceCall::Kind::Clear:
            surface.clear();
            break;
        case SurfaceCall::Kind::Line:
            surface.line(call.v[0], call.v[1], call.v[2], call.v[3], call.colour);
            break;
        case SurfaceCall::Kind::Circle:
            surface.circle(call.v[0], call.v[1], call.v[2], call.colour);
            break;
        }
    }
}

// One iteration is a whole cycle; each tick is timed on its own. Reports, over the ticks,
// the median, mean and worst of each tick's median time across the iterations, and which
// tick was the worst.
template <typename Tick> void perTick(benchmark::State &state, Tick &&tick)
{
    const auto ticks = cycleCalls();
    std::vector<std::vector<double>> seconds(ticks.size());
    for (auto _ : state) {
        for (std::size_t t = 0; t < ticks.size(); ++t) {
            const auto start = std::chrono::steady_clock::now();
            tick(ticks[t]);
            seconds[t].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::vector<double> medians;
    for (auto &times : seconds) {
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        medians.push_back(times[times.size() / 2]);
    }
    const double mean = std::accumulate(medians.begin(), medians.end(), 0.0) / medians.size();
    const auto worst = std::max_element(medians.begin(), medians.end());
    state.counters["tick_worst_us"] = *worst * 1e6;
    state.counters["tick_worst_at"] = static_cast<double>(worst - medians.begin());
    std::nth_element(medians.begin(), medians.begin() + medians.size() / 2, medians.end());
    state.counters["tick_median_us"] = medians[medians.size() / 2] * 1e6;
    state.counters["tick_mean_us"] = mean * 1e6;
}

// A surface's grid at the device pixel ratio the benchmark's argument gives in hundredths.
orvane::PixelGrid gridAt(const benchmark::State &state)
{
    return orvane::PixelGrid(orvane::RasterSurface::kSide, state.range(0) / 100.0);
}

// Surface work per tick: from the calls Dibujar hands over until the picture box has its
// changed rectangles, on the incremental raster and on the full redraw beside it, on screens
// of device pixel ratio 1, 1.5 and 2.
void incrementalCycle(benchmark::State &state)
{
    orvane::IncrementalRaster surface(gridAt(state));
    std::size_t rectangles = 0;
    perTick(state, [&](const std::vector<SurfaceCall> &calls) {
        replay(calls, surface);
        rectangles += surface.present().size();
    });
    benchmark::DoNotOptimize(rectangles);
}
BENCHMARK(incrementalCycle)
    ->Name("TickSurface/incremental")
    ->ArgName("ratio_pct")
    ->Arg(100)
    ->Arg(150)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

void fullRedrawCycle(benchmark::State &state)
{
    orvane::RasterSurface surface(gridAt(state));
    perTick(state, [&](const std::vector<SurfaceCall> &calls) {
        replay(calls, surface);
        benchmark::DoNotOptimize(surface.image().constBits());
    });
}
BENCHMARK(fullRedrawCycle)
    ->Name("TickSurface/full_redraw")
    ->ArgName("ratio_pct")
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

// The real window, loaded, on the offscreen platform with no sound, its clock run by the caller.
struct OffscreenWindow {
    OffscreenWindow() { window.Form_Load(); }
    QTemporaryDir folder;
    orvane::SilentSound sound;
    orvane::DesktopViewerRegistry viewer;
    orvane::Principal window{{.sound = &sound,
                              .automation = &viewer,
                              .programFolder = folder.path(),
                              .manualClock = true,
                              .recording = orvane::recordingBeside(folder.path())}};
};

// One timer event of the real window: counter, background, captions, drawing, yield.
void timerEvent(benchmark::State &state)
{
    OffscreenWindow offscreen;
    for (auto _ : state)
        offscreen.window.Timer1_Timer();
}
BENCHMARK(timerEvent)->Name("Timer1_Timer/offscreen");

// A move of the real window to a tick (a key, a media control's seek, the seek bar): asked
// for, then drawn when the event loop gets to it, the cycle up to it on the cleared surface,
// and shown; on a screen of device pixel ratio 1 and 2.
void moveTo(benchmark::State &state)
{
    OffscreenWindow offscreen;
    offscreen.window.picture().followRatio(state.range(1) / 100.0);
    for (auto _ : state) {
        offscreen.window.moveTo(static_cast<int>(state.range(0)));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(moveTo)
    ->Name("moveTo/offscreen")
    ->ArgNames({"tick", "ratio_pct"})
    ->ArgsProduct({{1, 326, 651}, {100, 200}})
    ->Unit(benchmark::kMillisecond);

// The same on the window shown, with what Qt then paints of it, at the process's own scale
// (QT_SCALE_FACTOR=2 for a screen of ratio 2). Moves alternate between two ticks, so that
// each repaints the surface.
void moveToShown(benchmark::State &state)
{
    OffscreenWindow offscreen;
    offscreen.window.show();
    while (!offscreen.window.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    const int tick = static_cast<int>(state.range(0));
    bool there = false;
    for (auto _ : state) {
        offscreen.window.moveTo(there ? tick - 1 : tick);
        there = !there;
        // The move, then the repaint it asked for.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(moveToShown)
    ->Name("moveTo/shown")
    ->ArgName("tick")
    ->Arg(1)
    ->Arg(326)
    ->Arg(651)
    ->Unit(benchmark::kMillisecond);

// What one timer event hands Qt to repaint, over a whole cycle of the shown window with its
// pictures: the area of every paint event of the window and its controls, as a share of the
// window.
void repaintedCycle(benchmark::State &state)
{
    orvane::SilentSound sound;
    orvane::DesktopViewerRegistry viewer;
    orvane::Principal window({.sound = &sound,
                              .automation = &viewer,
                              .programFolder = QStringLiteral(ORVANE_PROGRAM_DIR),
                              .manualClock = true,
                              .recording = orvane::recordingBeside(QStringLiteral(ORVANE_PROGRAM_DIR))});
    window.Form_Load();
    window.show();
    while (!window.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    orvane::testing::PaintLog log(window);
    std::vector<double> shares;
    for (auto _ : state) {
        for (int tick = 0; tick < orvane::kCycleTicks; ++tick) {
            log.reset();
            window.Timer1_Timer();
            shares.push_back(double(orvane::testing::PaintLog::area(log.painted())) /
                             (window.width() * window.height()));
        }
    }
    const double mean = std::accumulate(shares.begin(), shares.end(), 0.0) / shares.size();
    std::nth_element(shares.begin(), shares.begin() + shares.size() / 2, shares.end());
    state.counters["repainted_median_pct"] = shares[shares.size() / 2] * 100;
    state.counters["repainted_mean_pct"] = mean * 100;
    state.counters["repainted_max_pct"] = *std::max_element(shares.begin(), shares.end()) * 100;
}
BENCHMARK(repaintedCycle)->Name("Timer1_Timer/repainted")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
