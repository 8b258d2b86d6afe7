// The real window and its sound, on the display and the PulseAudio server it is given: how
// long after the tick that asks for it each start of the recording (the load, a Reset, the
// wrap) is heard, and from where in it (later than 0 when the output began late and the
// recording caught up), and how far the heard position of the recording is from the
// picture's tick at every tick.
//
//   orvane_sound_sync [--ticks N] [--reset-every N] [--pause-every N] [--offset MS]
//                     [--recording FILE] [--trace FILE] [--picture-times FILE]
//
// runs N ticks (default two cycles), pressing Reset every N ticks when asked, or pausing
// every N ticks for 300 ms, which should leave the recording where the picture is; with an
// offset, the recording heard MS later than the picture; FILE in place of the recording
// beside the program. PICTURE-TIMES gets a line per tick drawn: the tick and when, in
// nanoseconds of the wall clock, for a recorder of the sink's monitor on the same clock. TRACE gets a
// line per tick: start, tick, seconds since that start was asked for, the heard position
// of the recording, and their offset. bench/sound.sh and tests/e2e/sound_sync.sh run it.

#include "bench/wall_clock.h"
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
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The program's sound service, noting when each start of the recording (any sound but the
// silencer) was asked for.
class TimedSound : public orvane::SoundService {
public:
    struct Start {
        std::uint64_t request; // the player numbers its requests 1, 2, ...
        Clock::time_point askedAt;
    };

    void play(const QString &path, orvane::Micros from, bool held) override
    {
        sound_.play(path, from, held);
        ++requests_;
        if (QFileInfo(path).fileName() != QLatin1String(orvane::kSilencerWav + 1))
            starts.push_back({requests_, Clock::now()});
    }
    void pause(orvane::Micros at) override { sound_.pause(at); }
    void resume(orvane::Micros at) override { sound_.resume(at); }
    void setMuted(bool muted) override { sound_.setMuted(muted); }
    void setRate(double rate) override { sound_.setRate(rate); }
    std::optional<orvane::HeardSound> heard() const override { return sound_.heard(); }
    orvane::media::PlaybackPosition position() const { return sound_.player().position(); }

    std::vector<Start> starts;

private:
    orvane::PlayerSound sound_;
    std::uint64_t requests_ = 0;
};

// One start's figures.
struct Measured {
    double startLatency = std::numeric_limits<double>::quiet_NaN();
    double from = 0;
    double least = std::numeric_limits<double>::max();
    double most = std::numeric_limits<double>::lowest();
    double sum = 0;
    int samples = 0;
    double last = 0;
};

struct Options {
    int ticks = 2 * orvane::kCycleTicks;
    int resetEvery = 0;
    int pauseEvery = 0;
    int offsetMs = 0;
    const char *recording = nullptr;
    const char *trace = nullptr;
    const char *pictureTimes = nullptr;
};

bool parse(int argc, char *argv[], Options &options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--ticks") == 0)
            options.ticks = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--reset-every") == 0)
            options.resetEvery = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--pause-every") == 0)
            options.pauseEvery = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--offset") == 0)
            options.offsetMs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--recording") == 0)
            options.recording = argv[i + 1];
        else if (std::strcmp(argv[i], "--trace") == 0)
            options.trace = argv[i + 1];
        else if (std::strcmp(argv[i], "--picture-times") == 0)
            options.pictureTimes = argv[i + 1];
        else
            return false;
    }
    return argc % 2 == 1 && options.ticks > 0 && options.resetEvery >= 0 && options.pauseEvery >= 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: orvane_sound_sync [--ticks N] [--reset-every N] [--pause-every N] [--offset MS] "
                             "[--recording FILE] [--trace FILE] [--picture-times FILE]\n");
        return 2;
    }
    FILE *trace = options.trace ? std::fopen(options.trace, "w") : nullptr;
    FILE *pictureTimes = options.pictureTimes ? std::fopen(options.pictureTimes, "w") : nullptr;
    TimedSound sound;
    orvane::DesktopViewerRegistry viewer;
    orvane::Principal window({.sound = &sound,
                              .automation = &viewer,
                              .programFolder = ORVANE_PROGRAM_DIR,
                              .recording = options.recording ? QString::fromLocal8Bit(options.recording)
                                                             : orvane::recordingBeside(ORVANE_PROGRAM_DIR),
                              .start = {.offset = orvane::Micros(options.offsetMs) * 1000}});

    std::vector<Measured> measured;
    int ticks = 0;
    // Connected after the window's own handler, so it runs once the tick is drawn.
    QObject::connect(&window.timer(), &QTimer::timeout, [&] {
        const auto now = Clock::now();
        if (pictureTimes)
            std::fprintf(pictureTimes, "%d %lld\n", window.modulo().Contador, wallClockNanoseconds());
        if (++ticks > options.ticks) {
            QCoreApplication::quit();
            return;
        }
        const std::size_t index = sound.starts.size() - 1;
        const TimedSound::Start &start = sound.starts.back();
        const orvane::media::PlaybackPosition heard = sound.position();
        if (heard.request == start.request && heard.seconds > 0) {
            measured.resize(std::max(measured.size(), index + 1));
            Measured &m = measured[index];
            const double audio = heard.seconds + secondsBetween(heard.at, now);
            const double offset = audio - window.modulo().Contador * (orvane::kTickMilliseconds / 1000.0);
            if (m.samples == 0) { // the moment its first sample was heard, from the server's timing
                m.startLatency = secondsBetween(start.askedAt, heard.at) - (heard.seconds - heard.from);
                m.from = heard.from;
            }
            m.least = std::min(m.least, offset);
            m.most = std::max(m.most, offset);
            m.sum += offset;
            m.last = offset;
            ++m.samples;
            if (trace)
                std::fprintf(trace, "%zu %d %.4f %.4f %.4f\n", index + 1, window.modulo().Contador,
                             secondsBetween(start.askedAt, now), audio, offset);
        }
        if (options.resetEvery > 0 && ticks % options.resetEvery == 0 && ticks < options.ticks)
            window.Command1_Click();
        // Paused a little into the tick, as a person would, and played again 300 ms later.
        if (options.pauseEvery > 0 && ticks % options.pauseEvery == 0 && ticks < options.ticks)
            QTimer::singleShot(37, &window, [&window] {
                window.run(orvane::Command::Pause);
                QTimer::singleShot(300, &window, [&window] { window.run(orvane::Command::Play); });
            });
    });
    window.Form_Load();
    window.show();
    app.exec();
    for (FILE *file : {trace, pictureTimes}) {
        if (file)
            std::fclose(file);
    }

    std::printf("%-6s %-18s %-13s %-42s %s\n", "start", "first heard after", "from", "audio - picture since it",
                "at its end");
    for (std::size_t i = 0; i < sound.starts.size(); ++i) {
        const Measured m = i < measured.size() ? measured[i] : Measured{};
        std::printf("%-6zu %6.1f ms          %6.3f s      min %6.1f  mean %6.1f  max %6.1f ms   %6.1f ms  (%d ticks)\n",
                    i + 1, m.startLatency * 1000, m.from, m.least * 1000, m.samples ? m.sum / m.samples * 1000 : 0.0,
                    m.most * 1000, m.last * 1000, m.samples);
    }
    return 0;
}
