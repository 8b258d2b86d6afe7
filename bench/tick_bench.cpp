#include "model/procedimientos.h"
#include "shell/desktop_viewer.h"
#include "shell/principal.h"
#include "surface/raster_surface.h"
#include "surface/recording_surface.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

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

// One timer event of the real window: counter, background, captions, drawing, yield.
void timerEvent(benchmark::State &state)
{
    QTemporaryDir folder;
    orvane::SilentSound sound;
    orvane::DesktopViewerRegistry viewer;
    orvane::Principal window(
        {.sound = &sound, .automation = &viewer, .programFolder = folder.path(), .manualClock = true});
    window.Form_Load();
    for (auto _ : state)
        window.Timer1_Timer();
}
BENCHMARK(timerEvent)->Name("Timer1_Timer/offscreen");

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
