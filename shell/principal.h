#pragma once

#include "core/layout.h"
#include "core/presentation.h"
#include "model/runtime_error.h"
#include "shell/accessibility.h"
#include "shell/automation.h"
#include "shell/caption.h"
#include "shell/picture_box.h"
#include "shell/sound_service.h"
#include "surface/recording_surface.h"

#include "model/cycle.h"

#include <QColor>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

class QPainter;

#include <functional>
#include <utility>
#include <vector>

namespace orvane {

class CreditStrip;
class WindowPictures;

// What the window needs from outside: its services and how it reports and ends. Tests and
// the frame tool hand in recording or silent services and drive the clock themselves.
struct PrincipalServices {
    SoundService *sound = nullptr;
    AutomationRegistry *automation = nullptr;
    QString programFolder;
    // When set, Timer1 keeps its enabled flag but its events do not reach Timer1_Timer:
    // the caller runs the ticks.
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
    // Where the presentation starts at load: tick 0 playing, unless the command line says.
    StartAt start = {};
    // The pictures, when the program started reading them before the window; otherwise the
    // window reads them itself.
    WindowPictures *pictures = nullptr;
};

// The one window: 25 controls built from the layout table, the clock and the commands.
class Principal : public QWidget {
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
    // A move to any tick, as the media controls' seek asks.
    void moveTo(int tick);
    // Stopped as a document command stops it, without a document: the media controls' Stop.
    void stop();

    // An external viewer that failed after it was started reports here.
    void reportViewerFailure(const QString &document, const QString &reason);

    Procedimientos &modulo() { return presentation_.modulo(); }
    const Presentation &presentation() const { return presentation_; }
    PictureBox &picture() { return *Picture1; }
    QTimer &timer() { return Timer1; }
    QColor backgroundColour() const { return background_; }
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

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The keys act whichever control has the focus, before it sees them.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <typename Step> void guarded(const char *handler, Step &&step);
    void buildControls();
    // Applies what the presentation answered to an event, in the order it gives.
    void apply(const Step &step);
    void play(const Step &step);
    void changeClock(ClockChange change);
    // Where the pause mark stands: the free background at the top right, beside the notice.
    QRect pauseMarkRect() const;
    void paintPauseMark(QPainter &painter) const;
    void showLook(const WindowLook &look);
    void drawCreditsOnServer();
    void openDocument(const QString &fileName);
    QRect focusRing(const QWidget *control) const;
    void redrawSurface();

    PrincipalServices services_;
    QColor background_;
    bool ended_ = false;

    PictureBox *Picture1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    // The scrolling credit captions, each with the copy it is of a credit line.
    std::vector<std::pair<Caption *, ControlRole>> credits_;
    // Where the X server draws the credits, when it can.
    CreditStrip *strip_ = nullptr;
    QTimer Timer1;
    // Since the clock last started or ticked; and what was left of the tick's period when it
    // was held.
    QElapsedTimer sinceTick_;
    // The state the window last showed, which the core's answer may already have left.
    Presentation::State shownState_ = Presentation::State::Unloaded;
    int period_ = kTickMilliseconds;
    int heldRemainder_ = kTickMilliseconds;

    TeeSurface tee_;
    Presentation presentation_;
    TickAnnouncer tickName_;
    QMetaObject::Connection focusWatch_;
};

} // namespace orvane
