#pragma once

#include "model/procedimientos.h"
#include "model/runtime_error.h"
#include "shell/accessibility.h"
#include "shell/automation.h"
#include "shell/caption.h"
#include "shell/picture_box.h"
#include "shell/sound_service.h"
#include "surface/recording_surface.h"

#include <QColor>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace orvane {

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
    // The recording to play in place of orvane.wav in the program folder; empty for that one.
    QString recording = {};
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

    // An external viewer that failed after it was started reports here.
    void reportViewerFailure(const QString &document, const QString &reason);

    Procedimientos &modulo() { return modulo_; }
    PictureBox &picture() { return *Picture1; }
    QTimer &timer() { return Timer1; }
    QColor backgroundColour() const { return background_; }
    bool ended() const { return ended_; }
    // Every later surface operation is also handed to this one (nullptr detaches).
    void attachRecorder(Surface *recorder) { tee_.attach(recorder); }

signals:
    // The background took the colour of a new tick.
    void backgroundChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    template <typename Step> void guarded(const char *handler, Step &&step);
    void buildControls();
    void playSound(const char *literal);
    void openDocument(const QString &fileName);
    QRect focusRing(const QWidget *control) const;
    void setCaptionLeft(Caption *label, std::int16_t twips);
    void redrawSurface();

    PrincipalServices services_;
    QColor background_;
    bool ended_ = false;
    bool loaded_ = false;

    PictureBox *Picture1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    Caption *Label1 = nullptr;
    Caption *Label2 = nullptr;
    Caption *Label3 = nullptr;
    Caption *Label4 = nullptr;
    QTimer Timer1;

    TeeSurface tee_;
    Procedimientos modulo_;
    TickAnnouncer tickName_;
    QMetaObject::Connection focusWatch_;
};

} // namespace orvane
