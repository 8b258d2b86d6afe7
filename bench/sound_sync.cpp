// The real window and its sound over whole cycles, on the display and the PulseAudio server
// it is given: how long after the tick that asks for it each start of the recording is heard
// (and from where in it, when the output began late and the recording caught up), and how
// far the heard position of the recording is from the picture's tick at every tick.
//
//   orvane_sound_sync [CYCLES [TRACE]]   (default 2 cycles; bench/sound.sh runs it under Xvfb)
//
// TRACE, when given, gets a line per tick: cycle, tick, seconds since the cycle's start was
// asked for, the heard position of the recording, and their offset.

#include "model/cycle.h"
#include "shell/desktop_viewer.h"
#include "shell/player_sound.h"
#include "shell/principal.h"
#include "shell/program_folder.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The program's sound service, noting when each start of the recording was asked for.
class TimedSound : public orvane::SoundService {
public:
    struct Start {
        std::uint64_t request; // the player numbers its requests 1, 2, ...
        Clock::time_point askedAt;
    };

    void play(const QString &path, int fromMs, bool held) override
    {
        sound_.play(path, fromMs, held);
        ++requests_;
        if (QFileInfo(path).fileName() == QLatin1String(orvane::kRecordingWav + 1))
            starts.push_back({requests_, Clock::now()});
    }
    void pause() override { sound_.pause(); }
    void resume() override { sound_.resume(); }
    void setMuted(bool muted) override { sound_.setMuted(muted); }
    orvane::media::PlaybackPosition position() const { return sound_.player().position(); }

    std::vector<Start> starts;

private:
    orvane::PlayerSound sound_;
    std::uint64_t requests_ = 0;
};

// One cycle's figures.
struct Cycle {
    double startLatency = std::numeric_limits<double>::quiet_NaN();
    double from = 0;
    double least = std::numeric_limits<double>::max();
    double most = std::numeric_limits<double>::lowest();
    double sum = 0;
    int samples = 0;
    double last = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 2;
    FILE *trace = argc > 2 ? std::fopen(argv[2], "w") : nullptr;
    TimedSound sound;
    orvane::DesktopViewerRegistry viewer;
    orvane::Principal window({.sound = &sound,
                              .automation = &viewer,
                              .programFolder = ORVANE_PROGRAM_DIR,
                              .recording = orvane::recordingBeside(ORVANE_PROGRAM_DIR)});

    std::vector<Cycle> measured(static_cast<std::size_t>(cycles));
    int ticks = 0;
    // Connected after the window's own handler, so it runs once the tick is drawn.
    QObject::connect(&window.timer(), &QTimer::timeout, [&] {
        const auto now = Clock::now();
        const int cycle = ticks++ / orvane::kCycleTicks;
        if (cycle >= cycles) {
            QCoreApplication::quit();
            return;
        }
        const TimedSound::Start &start = sound.starts.back();
        const orvane::media::PlaybackPosition heard = sound.position();
        if (heard.request != start.request || heard.seconds <= 0)
            return; // this cycle's recording is not heard yet
        Cycle &c = measured[static_cast<std::size_t>(cycle)];
        const double audio = heard.seconds + secondsBetween(heard.at, now);
        const double offset = audio - window.modulo().Contador * (orvane::kTickMilliseconds / 1000.0);
        if (c.samples == 0) { // the moment its first sample was heard, from the server's timing
            c.startLatency = secondsBetween(start.askedAt, heard.at) - (heard.seconds - heard.from);
            c.from = heard.from;
        }
        c.least = std::min(c.least, offset);
        c.most = std::max(c.most, offset);
        c.sum += offset;
        c.last = offset;
        ++c.samples;
        if (trace)
            std::fprintf(trace, "%d %d %.4f %.4f %.4f\n", cycle + 1, window.modulo().Contador,
                         secondsBetween(start.askedAt, now), audio, offset);
    });
    window.Form_Load();
    window.show();
    app.exec();
    if (trace)
        std::fclose(trace);

    std::printf("%-6s %-18s %-13s %-42s %s\n", "cycle", "first heard after", "from", "audio - picture over the cycle",
                "at its end");
    for (std::size_t i = 0; i < measured.size(); ++i) {
        const Cycle &c = measured[i];
        std::printf("%-6zu %6.1f ms          %6.3f s      min %6.1f  mean %6.1f  max %6.1f ms   %6.1f ms  (%d ticks)\n",
                    i + 1, c.startLatency * 1000, c.from, c.least * 1000, c.sum / c.samples * 1000, c.most * 1000,
                    c.last * 1000, c.samples);
    }
    return 0;
}
