#include "shell/principal.h"

#include "shell/caption.h"
#include "shell/command_button.h"
#include "shell/credit_strip.h"
#include "shell/key_help_panel.h"
#include "shell/offset_note.h"
#include "shell/program_folder.h"
#include "shell/seek_bar.h"
#include "shell/system_path.h"
#include "shell/transport.h"
#include "shell/window_layout.h"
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
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace orvane {

namespace {

constexpr int kFocusRingWidth = 2;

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
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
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
    {Qt::Key_Return, Key::Enter},
    {Qt::Key_Enter, Key::Enter},
    {Qt::Key_Escape, Key::Escape},
    {Qt::Key_Question, Key::Question},
    {Qt::Key_F1, Key::F1},
    {Qt::Key_F11, Key::F11},
    {Qt::Key_BracketLeft, Key::LeftBracket},
    {Qt::Key_BracketRight, Key::RightBracket},
    {Qt::Key_L, Key::L},
    {Qt::Key_F, Key::F},
    {Qt::Key_Equal, Key::CtrlEquals, Qt::ControlModifier},
    {Qt::Key_Plus, Key::CtrlEquals, Qt::ControlModifier},
    {Qt::Key_Minus, Key::CtrlMinus, Qt::ControlModifier},
};

std::optional<Key> keyFor(const QKeyEvent &event)
{
    // Ctrl, Alt or Meta held, a key means something else unless its row says it; Shift (which
    // makes Ctrl+= Ctrl++ on some keyboards) and the keypad count alike.
    const Qt::KeyboardModifiers held = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    for (const KeyCode &entry : kKeyCodes) {
        if (entry.code == event.key() && entry.modifiers == held)
            return entry.key;
    }
    return std::nullopt;
}

// How far in from the surface's corner the offset's note stands, in pixels.
constexpr int kOffsetNoteMargin = 6;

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
    , applier_(presentation_, tee_, *Picture1,
               {services_.sound, services_.recording,
                [this] { return programFolderPath(services_.programFolder, QString::fromLatin1(kSilencerWav)); }},
               *this, [this] { return now(); })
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

    if (!services_.manualClock)
        connect(&timer(), &QTimer::timeout, this, &Principal::Timer1_Timer);
    connect(&applier_, &StepApplier::stateChanged, this, &Principal::stateChanged);
    connect(&applier_, &StepApplier::moved, this, &Principal::moved);
    connect(&applier_, &StepApplier::timingChanged, this, &Principal::timingChanged);
    connect(&applier_, &StepApplier::mutedChanged, this, &Principal::mutedChanged);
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
            // A click presses it and leaves the keyboard's focus where it was, so that Space
            // still pauses; Tab still reaches it.
            button->setFocusPolicy(Qt::TabFocus);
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
                credits_.emplace_back(caption, &row);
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

    // Outside the layout's controls, over them, and last in the tab order.
    transport_ = new Transport(this);
    connect(transport_, &Transport::playPauseAsked, this, [this] { run(Command::PlayPause); });
    connect(transport_, &Transport::seekAsked, this, &Principal::moveTo);
    tabOrder.emplace_back(0, &transport_->playPause());
    tabOrder.emplace_back(0, &transport_->seekBar());
    // The pointer's moves over any control show the transport; the keys act on every one.
    setMouseTracking(true);
    for (QWidget *control : findChildren<QWidget *>()) {
        control->setMouseTracking(true);
        control->installEventFilter(this);
    }

    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
    if (!tabOrder.empty())
        tabOrder.front().second->setFocus();
}

Micros Principal::now() const
{
    return services_.manualClock ? manualNow_ : StepApplier::now();
}

void Principal::guarded(const char *handler, const std::function<Step(Micros now)> &event,
                        const std::function<void()> &then)
{
    if (ended_)
        return;
    // A move still to be drawn comes first, so that every event acts where it came.
    drawPendingMove();
    // Nothing a handler raises may escape into the event loop: report it, then end.
    std::optional<RuntimeError> failure;
    try {
        applier_.apply(event(now()));
        if (then && !ended_)
            then();
        if (transport_->isVisible())
            showTransport();
    } catch (const RuntimeError &error) {
        failure = error;
    } catch (const std::exception &error) {
        failure = RuntimeError::internal(error.what());
    }
    if (!failure)
        return;
    ended_ = true;
    timer().stop();
    services_.fatal(QString::fromLatin1(handler), *failure);
    services_.end(EXIT_FAILURE);
}

void Principal::end()
{
    ended_ = true;
    services_.end(EXIT_SUCCESS);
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
    for (const auto &[caption, row] : credits_)
        lefts.push_back(twipsToPixels(captionLeft(*row, look)));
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
    for (const auto &[caption, row] : credits_) {
        captions.push_back(caption);
        lefts.push_back(caption->x());
    }
    strip_ = new CreditStrip(std::move(captions), *this);
    strip_->place(lefts, background_);
    strip_->show();
}

void Principal::Form_Load()
{
    guarded("Form_Load", [this](Micros now) { return presentation_.load(now, services_.start); });
}

void Principal::Timer1_Timer()
{
    // Driven by the caller, each event comes when its tick falls due.
    if (services_.manualClock)
        manualNow_ = presentation_.due().value_or(manualNow_);
    // With what the output says it plays, for the core to keep the sound where the clock is.
    const std::optional<HeardSound> heard = services_.sound->heard();
    guarded("Timer1_Timer", [this, heard](Micros now) { return presentation_.timer(now, heard); });
    // Last, so whatever it dispatches acts as if it came after this tick.
    if (!ended_)
        QCoreApplication::processEvents();
}

void Principal::redrawSurface()
{
    if (presentation_.state() == Presentation::State::Unloaded)
        return;
    // Drawn again on the surface alone: the clock, the sound and any recorder attached see
    // nothing of it.
    guarded("Picture1_Paint", [this](Micros) {
        presentation_.drawCycle(Picture1->surface(), presentation_.tick(), presentation_.cycleStart());
        Step unchanged;
        unchanged.due = presentation_.due();
        return unchanged;
    });
}

void Principal::Command1_Click()
{
    guarded("Command1_Click", [this](Micros now) { return presentation_.reset(now); });
}

void Principal::Command2_Click()
{
    openDocument("Command2_Click", ControlRole::SpanishDocument);
}

void Principal::Command3_Click()
{
    openDocument("Command3_Click", ControlRole::EnglishDocument);
}

void Principal::openDocument(const char *handler, ControlRole button)
{
    guarded(
        handler, [this](Micros now) { return presentation_.document(now); }, [this, button] { open(button); });
}

void Principal::open(ControlRole button)
{
    const QString fileName = QString::fromLatin1(documentFor(button));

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
    if (!ended_)
        close();
}

void Principal::run(Command command)
{
    if (command == Command::Help)
        return toggleKeyHelp();
    if (command == Command::FullScreen) {
        emit fullScreenAsked();
        return;
    }
    if (const std::optional<std::int16_t> to = presentation_.moveTarget(command, heading()))
        return moveTo(*to);
    if (pressesAButton(command)) {
        (command == Command::Reset ? Command1 : Command4)->click();
        return;
    }
    guarded("Form_KeyDown", [this, command](Micros now) { return presentation_.command(now, command); });
}

void Principal::moveTo(int tick)
{
    const bool queued = pendingMove_.has_value();
    pendingMove_ = std::clamp(tick, 0, int(kLastTick));
    if (!queued)
        QMetaObject::invokeMethod(this, &Principal::drawPendingMove, Qt::QueuedConnection);
}

void Principal::drawPendingMove()
{
    // Taken first: the move's own handler finds none pending.
    if (const std::optional<int> tick = std::exchange(pendingMove_, std::nullopt))
        guarded("Form_KeyDown", [this, tick](Micros now) { return presentation_.moveTo(now, *tick); });
}

void Principal::revealTransport()
{
    if (!transport_->isVisible())
        showTransport();
    transport_->reveal();
}

void Principal::showTransport()
{
    transport_->showAt(heading(), presentation_.state() == Presentation::State::Running, presentation_.loop());
}

KeyHelpPanel &Principal::keyHelp()
{
    // Not at the start: laying out its rich text takes about as long as the rest of the
    // window's making, for a panel most runs never show.
    if (!keyHelp_) {
        keyHelp_ = new KeyHelpPanel(this);
        keyHelp_->placeOver(Picture1->geometry());
        keyHelp_->setMouseTracking(true);
        keyHelp_->installEventFilter(this);
    }
    return *keyHelp_;
}

void Principal::toggleKeyHelp()
{
    KeyHelpPanel &help = keyHelp();
    help.setVisible(!help.isVisible());
    if (help.isVisible())
        help.raise();
}

void Principal::stop()
{
    guarded("Form_KeyDown", [this](Micros now) { return presentation_.document(now); });
}

void Principal::setRate(double rate)
{
    guarded("Form_KeyDown", [this, rate](Micros now) { return presentation_.setRate(now, rate); });
}

void Principal::setLoop(std::optional<TickSpan> range)
{
    guarded("Form_KeyDown", [this, range](Micros now) { return presentation_.setLoop(now, range); });
}

void Principal::Form_Unload()
{
    guarded("Form_Unload", [this](Micros now) { return presentation_.unload(now); });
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
    const QRect pauseMark = presentation_.state() == Presentation::State::Paused ? pixelRect(kPauseMarkTwips) : QRect();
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

void Principal::showPauseMark()
{
    update(pixelRect(kPauseMarkTwips));
}

void Principal::showOffset(Micros offset)
{
    if (!offsetNote_)
        offsetNote_ = new OffsetNote(this);
    offsetNote_->move(Picture1->geometry().topLeft() + QPoint(kOffsetNoteMargin, kOffsetNoteMargin));
    offsetNote_->say(QString::fromStdString(offsetWords(offset)));
    if (services_.rememberOffset)
        services_.rememberOffset(offset);
}

void Principal::paintPauseMark(QPainter &painter) const
{
    // Two bars and the tick's number, right-aligned, in the notice's white.
    const QRect room = pixelRect(kPauseMarkTwips);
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
    switch (event->type()) {
    case QEvent::MouseMove:
        revealTransport();
        return QWidget::eventFilter(watched, event);
    case QEvent::MouseButtonDblClick:
        // A single click on the surface only gives it the focus.
        if (watched == Picture1) {
            emit fullScreenAsked();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    case QEvent::KeyPress:
        break;
    default:
        return QWidget::eventFilter(watched, event);
    }
    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    // The keyboard's walk through the controls reaches the transport once it is shown.
    if (keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab)
        revealTransport();
    const std::optional<Key> key = keyFor(*keyEvent);
    const Focus focus = qobject_cast<QAbstractButton *>(watched) ? Focus::OnButton : Focus::Elsewhere;
    const std::optional<Command> command = !key                                ? std::nullopt
                                           : keyHelp_ && keyHelp_->isVisible() ? commandWithHelpShown(*key, focus)
                                                                               : commandFor(*key, focus);
    // Keys the core does not take, or that a focused button takes itself, go on to the control.
    if (!command)
        return QWidget::eventFilter(watched, event);
    run(*command);
    return true;
}

} // namespace orvane
