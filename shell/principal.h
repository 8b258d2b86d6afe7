#pragma once

#include "core/layout.h"
#include "core/presentation.h"
#include "model/runtime_error.h"
#include "shell/accessibility.h"
#include "shell/automation.h"
#include "shell/caption.h"
#include "shell/picture_box.h"
#include "shell/sound_service.h"
#include "shell/step_applier.h"
#include "surface/recording_surface.h"

#include <QColor>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

class QPainter;

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {

class CreditStrip;
class KeyHelpPanel;
class Transport;
class OffsetNote;
class WindowPictures;

// What the window needs from outside: its services and how it reports and ends. Tests and
// the frame tool hand in recording or silent services and drive the clock themselves.
struct PrincipalServices {
    SoundService *sound = nullptr;
    AutomationRegistry *automation = nullptr;
    QString programFolder;
    // When set, Timer1 keeps its enabled flag but its events do not reach Timer1_Timer: the
    // caller runs the ticks, each event at the time its tick falls due.
    bool manualClock = false;
    // A handler's error; the program then ends with a failure status.
    std::function<void(const QString &handler, const RuntimeError &error)> fatal = {};
    // A message to the user that does not end the program.
    std::function<void(const QString &text)> notice = {};
    // Leave the event loop with this status.
    std::function<void(int status)> end = {};
    // The recording that goes with the presentation: the one the command line names, or
    // orvane.wav in the program folder.
    QString recording = {};
    // Where the presentation starts at load: tick 0 playing, unless the command line says;
    // with the offset the command line or the last run gave.
    StartAt start = {};
    // Keeps an offset a key gave for the next run; unset: it lasts this run only.
    std::function<void(Micros offset)> rememberOffset = {};
    // The pictures, when the program started reading them before the window; otherwise the
    // window reads them itself.
    WindowPictures *pictures = nullptr;
};

// The one window: 25 controls built from the layout table, the clock and the commands.
class Principal : public QWidget, private StepView {
    Q_OBJECT
public:
    explicit Principal(PrincipalServices services, QWidget *parent = nullptr);
    ~Principal() override;

    // The event handlers, each behind the error boundary. Form_Load runs the load step: call
    // it once, before the window is first shown.
    void Form_Load();
    void Timer1_Timer();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Form_Unload();
    // A key or a media control, behind the same boundary.
    void run(Command command);
    // A move to any tick, as the media controls' seek asks. Moves asked for faster than they
    // are drawn collapse to the last: it is drawn once the event loop has handed over all
    // that came meanwhile.
    void moveTo(int tick);
    // Where the presentation is going: the move still to be drawn, or the tick shown.
    int heading() const { return pendingMove_.value_or(presentation_.tick()); }
    // Stopped as a document command stops it, without a document: the media controls' Stop.
    void stop();
    // The clock's rate (0.25 to 2, the pitch kept) and its loop, as the media controls set them.
    void setRate(double rate);
    void setLoop(std::optional<TickSpan> range);

    // An external viewer that failed after it was started reports here.
    void reportViewerFailure(const QString &document, const QString &reason);

    Procedimientos &modulo() { return presentation_.modulo(); }
    const Presentation &presentation() const { return presentation_; }
    PictureBox &picture() { return *Picture1; }
    QTimer &timer() { return applier_.timer(); }
    QColor backgroundColour() const { return background_; }
    Transport &transport() { return *transport_; }
    // Made when first asked for.
    KeyHelpPanel &keyHelp();
    bool ended() const { return ended_; }
    // Every later surface operation is also handed to this one (nullptr detaches).
    void attachRecorder(Surface *recorder) { tee_.attach(recorder); }

signals:
    // The background took the colour of a new tick.
    void backgroundChanged();
    // The presentation paused, played, stopped or ended: what the desktop is told.
    void stateChanged();
    // The tick jumped, by a key, a media control or Reset, rather than by the clock.
    void moved();
    // The clock's rate or its loop changed.
    void timingChanged();
    // The sound was turned off or on.
    void mutedChanged();
    // F11, F or a double-click on the surface: full screen, or back.
    void fullScreenAsked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The keys act whichever control has the focus, before it sees them.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs `event` with the time now behind the error boundary, applies its answer, then
    // whatever follows from it.
    void guarded(const char *handler, const std::function<Step(Micros now)> &event,
                 const std::function<void()> &then = {});
    void buildControls();
    Micros now() const;
    void paintPauseMark(QPainter &painter) const;
    void showLook(const WindowLook &look) override;
    void showPauseMark() override;
    void showOffset(Micros offset) override;
    void end() override;
    void drawCreditsOnServer();
    // Stops the presentation, then opens the document the button stands for.
    void openDocument(const char *handler, ControlRole button);
    void open(ControlRole button);
    QRect focusRing(const QWidget *control) const;
    void redrawSurface();
    void drawPendingMove();
    void revealTransport();
    void showTransport();
    void toggleKeyHelp();

    PrincipalServices services_;
    QColor background_;
    bool ended_ = false;

    PictureBox *Picture1 = nullptr;
    OffsetNote *offsetNote_ = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    // The scrolling credit captions, each with the copy it is of a credit line.
    std::vector<std::pair<Caption *, const ControlRow *>> credits_;
    // Where the X server draws the credits, when it can.
    CreditStrip *strip_ = nullptr;
    TeeSurface tee_;
    Presentation presentation_;
    StepApplier applier_;
    // A caller-driven clock's time: each timer event's tick's own.
    Micros manualNow_ = 0;
    QMetaObject::Connection focusWatch_;
    Transport *transport_ = nullptr;
    KeyHelpPanel *keyHelp_ = nullptr;
    std::optional<int> pendingMove_;
};

} // namespace orvane
