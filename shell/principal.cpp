#include "shell/principal.h"

#include "model/cycle.h"
#include "shell/caption.h"
#include "shell/command_button.h"
#include "shell/credit_strip.h"
#include "shell/layout.h"
#include "shell/program_folder.h"
#include "shell/system_path.h"
#include "shell/window_pictures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <optional>

#include <sys/stat.h>

namespace orvane {

namespace {

constexpr int kFocusRingWidth = 2;
constexpr const char *kSpanishDocument = "Quelvaria.pdf";
constexpr const char *kEnglishDocument = "Quelvarish.pdf";

QFont windowFont(bool bold)
{
    // 8.25 points at 96 dots per inch. The captions take the narrow face, in which the notice
    // fits its one line; the buttons keep the wider bold face, in which Reset wraps under
    // Reiniciar and the others hold one line. The package depends on both.
    QFont font(bold ? QStringLiteral("Liberation Sans") : QStringLiteral("Liberation Sans Narrow"));
    font.setPixelSize(11);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// The keys the presentation takes, by Qt's key codes; the media keys all pause or resume.
struct KeyCode {
    int code;
    Key key;
};
constexpr KeyCode kKeyCodes[] = {
    {Qt::Key_Space, Key::Space},
    {Qt::Key_K, Key::K},
    {Qt::Key_MediaTogglePlayPause, Key::MediaPlayPause},
    {Qt::Key_MediaPlay, Key::MediaPlayPause},
    {Qt::Key_MediaPause, Key::MediaPlayPause},
    {Qt::Key_Left, Key::Left},
    {Qt::Key_Right, Key::Right},
    {Qt::Key_PageUp, Key::PageUp},
    {Qt::Key_PageDown, Key::PageDown},
    {Qt::Key_Home, Key::Home},
    {Qt::Key_End, Key::End},
    {Qt::Key_M, Key::M},
};

std::optional<Key> keyFor(const QKeyEvent &event)
{
    // With Ctrl, Alt or Meta held a key means something else; the keypad's keys count.
    if (event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return std::nullopt;
    for (const KeyCode &entry : kKeyCodes) {
        if (entry.code == event.key())
            return entry.key;
    }
    return std::nullopt;
}

// The pause mark's free background: right of the notice's end, left of the frame round the
// cover picture, on the notice's line (twips).
constexpr TwipsRect kPauseMarkTwips{11640, 120, 3240, 255};
// The two bars of the mark, in pixels.
constexpr int kPauseBarWidth = 3;
constexpr int kPauseBarGap = 3;

void defaultFatal(const QString &handler, const RuntimeError &error)
{
    QMessageBox::critical(nullptr, QStringLiteral("orvane"),
                          QStringLiteral("Run-time error '%1':\n\n%2\n\n(in %3)")
                              .arg(error.number())
                              .arg(QString::fromStdString(error.what()), handler));
}

void defaultNotice(const QString &text)
{
    // Not modal: Exit and closing the window still end the program while it is shown.
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("orvane"), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

} // namespace

Principal::Principal(PrincipalServices services, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , services_(std::move(services))
    , background_(windowsColour(kLoadBackground, palette()))
    , Picture1(new PictureBox(this))
    , tee_(Picture1->surface())
    , presentation_(tee_)
    , tickName_(Picture1)
{
    Q_ASSERT(services_.sound && services_.automation);
    if (!services_.fatal)
        services_.fatal = defaultFatal;
    // Keys reach the window first, whichever control has the focus.
    installEventFilter(this);
    if (!services_.notice)
        services_.notice = defaultNotice;
    if (!services_.end)
        services_.end = [](int status) { QCoreApplication::exit(status); };

    setObjectName(QStringLiteral("Principal"));
    setWindowTitle(QStringLiteral("orvane"));
    setFixedSize(twipsToPixels(kClientWidthTwips), twipsToPixels(kClientHeightTwips));
    setFont(windowFont(false));
    // The window paints every pixel of its own: Qt need not fill it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    buildControls();
    Picture1->setRedraw([this] { redrawSurface(); });

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setTimerType(Qt::PreciseTimer);
    Timer1.setInterval(kTickMilliseconds);
    if (!services_.manualClock)
        connect(&Timer1, &QTimer::timeout, this, &Principal::Timer1_Timer);
    // Every control that takes the focus shows it by a ring in the highlight colour.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        for (QWidget *control : {old, now}) {
            if (control && control->parentWidget() == this)
                update(focusRing(control));
        }
    });
}

// Closing the window moves the focus while QWidget's own destructor runs, when this is no
// longer a Principal: the ring must stop listening before then.
Principal::~Principal()
{
    disconnect(focusWatch_);
}

void Principal::buildControls()
{
    // The buttons the handlers reach, by their role.
    struct ButtonSlot {
        ControlRole role;
        QPushButton *Principal::*button;
        void (Principal::*click)();
    };
    const ButtonSlot buttons[] = {
        {ControlRole::Reset, &Principal::Command1, &Principal::Command1_Click},
        {ControlRole::SpanishDocument, &Principal::Command2, &Principal::Command2_Click},
        {ControlRole::EnglishDocument, &Principal::Command3, &Principal::Command3_Click},
        {ControlRole::Exit, &Principal::Command4, &Principal::Command4_Click},
    };

    // Read alongside the rest of the window when the program has not started reading them.
    std::optional<WindowPictures> own;
    WindowPictures *pictures = services_.pictures ? services_.pictures : &own.emplace(services_.programFolder);

    std::vector<std::pair<int, QWidget *>> tabOrder;
    for (const ControlRow &row : windowControls()) {
        const QString name = QString::fromLatin1(row.name);
        const QString text = QString::fromUtf8(row.text);
        QWidget *widget = nullptr;
        switch (row.kind) {
        case ControlKind::Button: {
            auto *button = new CommandButton(text, this);
            button->setFont(windowFont(true));
            // The focused button takes Enter itself; otherwise Enter means Reset.
            button->setAutoDefault(true);
            for (const ButtonSlot &slot : buttons) {
                if (slot.role == row.role) {
                    this->*slot.button = button;
                    connect(button, &QPushButton::clicked, this, slot.click);
                }
            }
            widget = button;
            break;
        }
        case ControlKind::PictureBox:
            widget = Picture1;
            break;
        case ControlKind::Label: {
            auto *caption = new Caption(text, row.align == TextAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft,
                                        windowsColour(row.colour, palette()), this);
            if (row.role == ControlRole::LeadingCredit || row.role == ControlRole::TrailingCredit)
                credits_.emplace_back(caption, row.role);
            widget = caption;
            break;
        }
        case ControlKind::Image: {
            auto *image = new QLabel(this);
            image->setScaledContents(true);
            // A missing or unreadable picture leaves its box empty.
            const QImage picture = pictures->take(text);
            if (!picture.isNull()) {
                image->setPixmap(QPixmap::fromImage(picture));
                // Stretched over the whole box, the picture hides what lies beneath it.
                image->setAttribute(Qt::WA_OpaquePaintEvent);
            }
            widget = image;
            break;
        }
        case ControlKind::Line:  // painted by the window itself
        case ControlKind::Timer: // no visible presence
            continue;
        }
        widget->setObjectName(name);
        widget->installEventFilter(this);
        describeForScreenReaders(widget);
        widget->setGeometry(pixelRect(std::get<TwipsRect>(row.shape)));
        if (row.tabIndex >= 0 && widget->focusPolicy() != Qt::NoFocus)
            tabOrder.emplace_back(row.tabIndex, widget);
    }
    std::sort(tabOrder.begin(), tabOrder.end());
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
    if (!tabOrder.empty())
        tabOrder.front().second->setFocus();
}

template <typename Step> void Principal::guarded(const char *handler, Step &&step)
{
    if (ended_)
        return;
    // Nothing a handler raises may escape into the event loop: report it, then end.
    std::optional<RuntimeError> failure;
    try {
        step();
    } catch (const RuntimeError &error) {
        failure = error;
    } catch (const std::exception &error) {
        failure = RuntimeError::internal(error.what());
    }
    if (!failure)
        return;
    ended_ = true;
    Timer1.stop();
    services_.fatal(QString::fromLatin1(handler), *failure);
    services_.end(EXIT_FAILURE);
}

void Principal::apply(const Step &step)
{
    if (step.clock == ClockChange::Stop || step.clock == ClockChange::Hold)
        changeClock(step.clock);
    if (step.clear)
        tee_.clear();
    // A move draws the cycle up to its tick, which may take a while: its sound starts after
    // it, with the clock. Otherwise the sound starts before the drawing, as the load does.
    const bool soundAfterDrawing = step.draw == Drawing::Cycle;
    if (!soundAfterDrawing)
        play(step);
    if (step.look)
        showLook(*step.look);
    presentation_.draw(step.draw);
    if (step.clear || step.draw != Drawing::None)
        Picture1->present();
    const Presentation::State state = presentation_.state();
    const bool paused = state == Presentation::State::Paused;
    const bool pauseChanged = paused != (shownState_ == Presentation::State::Paused);
    if (step.draw != Drawing::None || pauseChanged)
        tickName_.show(presentation_.tick(), paused);
    if (paused || pauseChanged)
        update(pauseMarkRect());
    if (soundAfterDrawing)
        play(step);
    if (step.clock == ClockChange::Start || step.clock == ClockChange::Continue)
        changeClock(step.clock);
    if (step.end) {
        ended_ = true;
        Timer1.stop();
        services_.end(EXIT_SUCCESS);
    }
    if (state != shownState_) {
        shownState_ = state;
        emit stateChanged();
    }
    if (step.clear)
        emit moved();
}

void Principal::changeClock(ClockChange change)
{
    switch (change) {
    case ClockChange::None:
        break;
    case ClockChange::Stop:
        Timer1.stop();
        break;
    case ClockChange::Hold:
        // The recording holds mid-tick: the tick's rest is due after it resumes.
        heldRemainder_ = std::clamp(period_ - static_cast<int>(sinceTick_.elapsed()), 1, kTickMilliseconds);
        Timer1.stop();
        break;
    case ClockChange::Start:
        Timer1.start(kTickMilliseconds);
        period_ = kTickMilliseconds;
        sinceTick_.start();
        break;
    case ClockChange::Continue:
        // Then whole periods again, from the first timer event on.
        Timer1.start(heldRemainder_);
        period_ = heldRemainder_;
        sinceTick_.start();
        break;
    }
}

void Principal::play(const Step &step)
{
    SoundService &sound = *services_.sound;
    // Found only when a silence plays: most ticks play nothing.
    const auto silencer = [this] {
        return programFolderPath(services_.programFolder, QString::fromLatin1(kSilencerWav));
    };
    switch (step.sound) {
    case SoundCue::None:
        break;
    case SoundCue::Recording:
        sound.play(services_.recording, 0, false);
        break;
    case SoundCue::Silence:
        sound.play(silencer(), 0, false);
        break;
    case SoundCue::SilenceThenRecording:
        sound.play(silencer(), 0, false);
        sound.play(services_.recording, 0, false);
        break;
    case SoundCue::Pause:
        sound.pause();
        break;
    case SoundCue::Resume:
        sound.resume();
        break;
    case SoundCue::RecordingFrom:
        sound.play(services_.recording, step.soundFromMs, false);
        break;
    case SoundCue::PausedAt:
        sound.play(services_.recording, step.soundFromMs, true);
        break;
    }
    if (step.muted)
        sound.setMuted(*step.muted);
}

void Principal::showLook(const WindowLook &look)
{
    const QColor background = windowsColour(look.background, palette());
    // Only a new colour repaints the window, and then only where no opaque control covers it.
    if (background != background_) {
        background_ = background;
        // What the strip covers, the server draws.
        update(strip_ ? QRegion(rect()) - strip_->geometry() : QRegion(rect()));
        emit backgroundChanged();
    }
    std::vector<int> lefts;
    for (const auto &[caption, role] : credits_)
        lefts.push_back(twipsToPixels(role == ControlRole::LeadingCredit ? look.leadingCaption : look.trailingCaption));
    if (strip_) {
        strip_->place(lefts, background_);
        return;
    }
    for (std::size_t i = 0; i < credits_.size(); ++i)
        credits_[i].first->move(lefts[i], credits_[i].first->y());
}

void Principal::showEvent(QShowEvent *event)
{
    // Shown on X11 at its own size, the server draws the credits; the captions stay where they
    // stand, under the strip, for screen readers. Once the window is on its way, which the
    // strip's picture would hold up.
    if (!strip_ && CreditStrip::available(*this))
        QTimer::singleShot(0, this, &Principal::drawCreditsOnServer);
    QWidget::showEvent(event);
}

void Principal::drawCreditsOnServer()
{
    if (strip_)
        return;
    std::vector<Caption *> captions;
    std::vector<int> lefts;
    for (const auto &[caption, role] : credits_) {
        captions.push_back(caption);
        lefts.push_back(caption->x());
    }
    strip_ = new CreditStrip(std::move(captions), *this);
    strip_->place(lefts, background_);
    strip_->show();
}

void Principal::Form_Load()
{
    guarded("Form_Load", [this] { apply(presentation_.load(services_.start)); });
}

void Principal::Timer1_Timer()
{
    guarded("Timer1_Timer", [this] {
        sinceTick_.start();
        period_ = kTickMilliseconds;
        // The first event after a resume came after what was left of a period.
        if (Timer1.isActive() && Timer1.interval() != kTickMilliseconds)
            Timer1.setInterval(kTickMilliseconds);
        apply(presentation_.timer());
        // Last, so whatever it dispatches acts as if it came after this tick.
        QCoreApplication::processEvents();
    });
}

void Principal::redrawSurface()
{
    if (presentation_.state() == Presentation::State::Unloaded)
        return;
    // Drawn again on the surface alone: the clock, the sound and any recorder attached see
    // nothing of it.
    guarded("Picture1_Paint",
            [this] { presentation_.drawCycle(Picture1->surface(), presentation_.tick(), presentation_.cycleStart()); });
}

void Principal::Command1_Click()
{
    guarded("Command1_Click", [this] { apply(presentation_.reset()); });
}

void Principal::Command2_Click()
{
    guarded("Command2_Click", [this] { openDocument(QString::fromLatin1(kSpanishDocument)); });
}

void Principal::Command3_Click()
{
    guarded("Command3_Click", [this] { openDocument(QString::fromLatin1(kEnglishDocument)); });
}

void Principal::openDocument(const QString &fileName)
{
    apply(presentation_.document());

    const QString path = programFolderPath(services_.programFolder, QLatin1Char('\\') + fileName);
    struct stat status {};
    if (::stat(systemPath(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        services_.notice(tr("The document %1 was not found.").arg(readable(path)));
        return;
    }
    // A viewer that cannot be started is reported, and the presentation stays stopped. Both
    // objects live for this press only, the document released first.
    try {
        auto app = services_.automation->createObject(QStringLiteral("AcroExch.App"));
        auto doc = services_.automation->createObject(QStringLiteral("AcroExch.AVDoc"));
        doc->invoke(QStringLiteral("Open"), {path, fileName});
        app->invoke(QStringLiteral("Show"), {});
        app->invoke(QStringLiteral("Maximize"), {true});
    } catch (const RuntimeError &error) {
        reportViewerFailure(fileName, QString::fromStdString(error.what()));
    }
}

void Principal::reportViewerFailure(const QString &document, const QString &reason)
{
    services_.notice(tr("The document %1 could not be opened: %2").arg(document, reason));
}

void Principal::Command4_Click()
{
    guarded("Command4_Click", [this] { close(); });
}

void Principal::run(Command command)
{
    guarded("Form_KeyDown", [this, command] { apply(presentation_.command(command)); });
}

void Principal::moveTo(int tick)
{
    guarded("Form_KeyDown", [this, tick] {
        apply(presentation_.moveTo(static_cast<std::int16_t>(std::clamp<int>(tick, 0, kLastTick))));
    });
}

void Principal::stop()
{
    guarded("Form_KeyDown", [this] { apply(presentation_.document()); });
}

void Principal::Form_Unload()
{
    guarded("Form_Unload", [this] { apply(presentation_.unload()); });
}

void Principal::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void Principal::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The frame lines are a pixel wide and straight: rectangles, as the background is.
    struct Line {
        QRect pixels;
        QColor colour;
    };
    std::vector<Line> lines;
    for (const ControlRow &row : windowControls()) {
        if (row.kind == ControlKind::Line) {
            const QLine line = pixelLine(std::get<TwipsLine>(row.shape));
            lines.push_back({QRect(QPoint(std::min(line.x1(), line.x2()), std::min(line.y1(), line.y2())),
                                   QPoint(std::max(line.x1(), line.x2()), std::max(line.y1(), line.y2()))),
                             windowsColour(row.colour, palette())});
        }
    }
    const QWidget *focused = focusWidget();
    const QRect ring = focused && focused != this && focused->hasFocus() ? focusRing(focused) : QRect();
    const QRect pauseMark = presentation_.state() == Presentation::State::Paused ? pauseMarkRect() : QRect();
    // Rectangle by rectangle, each filled only within itself: clipped to the whole region (many
    // rectangles on the ticks that repaint the background) the painter walks all of them for
    // every pixel it draws.
    for (const QRect &rect : event->region()) {
        painter.fillRect(rect, background_);
        for (const Line &line : lines) {
            if (rect.intersects(line.pixels))
                painter.fillRect(rect & line.pixels, line.colour);
        }
        if (rect.intersects(ring))
            painter.fillRect(rect & ring, palette().color(QPalette::Highlight));
        if (rect.intersects(pauseMark)) {
            painter.setClipRect(rect);
            paintPauseMark(painter);
            painter.setClipping(false);
        }
    }
}

QRect Principal::pauseMarkRect() const
{
    return pixelRect(kPauseMarkTwips);
}

void Principal::paintPauseMark(QPainter &painter) const
{
    // Two bars and the tick's number, right-aligned, in the notice's white.
    const QRect room = pauseMarkRect();
    const QColor white = windowsColour(layout::kWhite, palette());
    painter.setFont(windowFont(true));
    painter.setPen(white);
    const QString number = QString::number(presentation_.tick());
    const int textWidth = painter.fontMetrics().horizontalAdvance(number);
    painter.drawText(room, Qt::AlignRight | Qt::AlignVCenter, number);
    const int barsRight = room.right() - textWidth - kPauseBarGap * 2;
    const int barHeight = painter.fontMetrics().capHeight();
    const int top = room.center().y() - barHeight / 2;
    for (const int left : {barsRight - 2 * kPauseBarWidth - kPauseBarGap, barsRight - kPauseBarWidth})
        painter.fillRect(QRect(left, top, kPauseBarWidth, barHeight), white);
}

QRect Principal::focusRing(const QWidget *control) const
{
    // Just outside the control, in the gap the layout leaves around it; the control paints
    // over the inside.
    return control->geometry().adjusted(-kFocusRingWidth, -kFocusRingWidth, kFocusRingWidth, kFocusRingWidth);
}

bool Principal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const std::optional<Key> key = keyFor(*static_cast<QKeyEvent *>(event));
    // Space on a focused button presses it.
    if (!key || (*key == Key::Space && qobject_cast<QAbstractButton *>(watched)))
        return QWidget::eventFilter(watched, event);
    if (const std::optional<Command> command = commandFor(*key))
        run(*command);
    return true;
}

void Principal::keyPressEvent(QKeyEvent *event)
{
    // Command1 is the default button (Enter), Command4 the cancel button (Escape).
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Command1->click();
        return;
    case Qt::Key_Escape:
        Command4->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace orvane
