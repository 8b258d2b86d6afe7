// The recording against the picture around a pause and a move, with real sound: how far the
// heard position of the recording is from the picture's tick (tick × 189 ms) over the ticks
// before a pause, after the resume and after a move to tick 300, on the display and the
// PulseAudio server it is given (bench/sound.sh runs it under Xvfb).
//
//   orvane_present_sync

#include "model/cycle.h"
#include "shell/desktop_viewer.h"
#include "shell/player_sound.h"
#include "shell/principal.h"
#include "shell/program_folder.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace {

using Clock = std::chrono::steady_clock;

// The program's sound service, numbering the plays as the player does.
class CountedSound : public orvane::SoundService {
public:
    void play(const QString &path, orvane::Micros from, bool held) override
    {
        sound_.play(path, from, held);
        ++plays;
    }
    void pause(orvane::Micros at) override { sound_.pause(at); }
    void resume(orvane::Micros at) override { sound_.resume(at); }
    void setMuted(bool muted) override { sound_.setMuted(muted); }
    void setRate(double rate) override { sound_.setRate(rate); }
    std::optional<orvane::HeardSound> heard() const override { return sound_.heard(); }
    orvane::media::PlaybackPosition position() const { return sound_.player().position(); }

    std::uint64_t plays = 0;

private:
    orvane::PlayerSound sound_;
};

struct Phase {
    const char *name;
    double least = std::numeric_limits<double>::max();
    double most = std::numeric_limits<double>::lowest();
    double sum = 0;
    int samples = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    CountedSound sound;
    orvane::DesktopViewerRegistry viewer;
    orvane::Principal window({.sound = &sound,
                              .automation = &viewer,
                              .programFolder = ORVANE_PROGRAM_DIR,
                              .recording = orvane::recordingBeside(ORVANE_PROGRAM_DIR)});

    // Each phase measures from a second after its event for three seconds.
    Phase phases[] = {{"before the pause"}, {"after a 2 s pause"}, {"after a move to tick 300"}};
    Phase *measuring = nullptr;
    const auto measure = [&](Phase *phase, int afterMs) {
        QTimer::singleShot(afterMs, [&measuring, phase] { measuring = phase; });
        QTimer::singleShot(afterMs + 3000, [&measuring] { measuring = nullptr; });
    };
    measure(&phases[0], 2000);
    QTimer::singleShot(5500, [&] { window.run(orvane::Command::Pause); });
    QTimer::singleShot(7500, [&] { window.run(orvane::Command::Play); });
    measure(&phases[1], 8500);
    QTimer::singleShot(12000, [&] { window.moveTo(300); });
    measure(&phases[2], 13000);
    QTimer::singleShot(16500, [] { QCoreApplication::quit(); });

    // Connected after the window's own handler, so it runs once the tick is drawn.
    QObject::connect(&window.timer(), &QTimer::timeout, [&] {
        const orvane::media::PlaybackPosition heard = sound.position();
        if (!measuring || heard.request != sound.plays || heard.seconds <= 0)
            return;
        const double audio = heard.seconds + std::chrono::duration<double>(Clock::now() - heard.at).count();
        const double offset = audio - window.presentation().tick() * (orvane::kTickMilliseconds / 1000.0);
        measuring->least = std::min(measuring->least, offset);
        measuring->most = std::max(measuring->most, offset);
        measuring->sum += offset;
        ++measuring->samples;
    });
    window.Form_Load();
    window.show();
    app.exec();

    std::printf("%-26s %s\n", "audio - picture", "over 3 s of ticks");
    for (const Phase &phase : phases)
        std::printf("%-26s min %6.1f  mean %6.1f  max %6.1f ms  (%d ticks)\n", phase.name, phase.least * 1000,
                    phase.sum / std::max(phase.samples, 1) * 1000, phase.most * 1000, phase.samples);
    return 0;
}
