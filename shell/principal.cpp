#include "shell/principal.h"

#include "media/regular_file.h"
#include "model/cycle.h"
#include "shell/caption.h"
#include "shell/command_button.h"
#include "shell/layout.h"
#include "shell/program_folder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include <unistd.h>

namespace orvane {

namespace {

constexpr int kFocusRingWidth = 2;
constexpr std::int16_t kCaptionStep = 23;
constexpr std::int16_t kCaptionPairOffset = 15000;
constexpr const char *kSpanishDocument = "Quelvaria.pdf";
constexpr const char *kEnglishDocument = "Quelvarish.pdf";

QFont windowFont(bool bold)
{
    // 8.25 points at 96 dots per inch; the face falls back to a close sans where it is missing.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// Only a regular file is read: a FIFO or device in a picture's place could keep the window
// from ever appearing.
QImage readPicture(const QString &path)
{
    std::string reason;
    const int descriptor = media::openRegularFile(QFile::encodeName(path).toStdString(), reason);
    if (descriptor < 0)
        return {};
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return {};
    }
    QImageReader reader(&file);
    return reader.read();
}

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
    , modulo_(tee_)
    , tickName_(Picture1)
{
    Q_ASSERT(services_.sound && services_.automation);
    if (!services_.fatal)
        services_.fatal = defaultFatal;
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
    // The controls the handlers reach, kept as the loop makes them.
    struct ButtonSlot {
        const char *name;
        QPushButton *Principal::*button;
        void (Principal::*click)();
    };
    const ButtonSlot buttons[] = {
        {"Command1", &Principal::Command1, &Principal::Command1_Click},
        {"Command2", &Principal::Command2, &Principal::Command2_Click},
        {"Command3", &Principal::Command3, &Principal::Command3_Click},
        {"Command4", &Principal::Command4, &Principal::Command4_Click},
    };
    const std::pair<const char *, Caption * Principal::*> captions[] = {
        {"Label1", &Principal::Label1},
        {"Label2", &Principal::Label2},
        {"Label3", &Principal::Label3},
        {"Label4", &Principal::Label4},
    };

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
                if (std::strcmp(slot.name, row.name) == 0) {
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
            for (const auto &[captionName, member] : captions) {
                if (std::strcmp(captionName, row.name) == 0)
                    this->*member = caption;
            }
            widget = caption;
            break;
        }
        case ControlKind::Image: {
            auto *image = new QLabel(this);
            image->setScaledContents(true);
            // A missing or unreadable picture leaves its box empty.
            const QImage picture = readPicture(programFolderPath(services_.programFolder, text));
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
        describeForScreenReaders(widget);
        widget->setGeometry(twipsToPixels(std::get<TwipsRect>(row.shape)));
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

void Principal::playSound(const char *literal)
{
    const bool replaced = qstrcmp(literal, kRecordingWav) == 0 && !services_.recording.isEmpty();
    services_.sound->play(replaced ? services_.recording
                                   : programFolderPath(services_.programFolder, QString::fromLatin1(literal)));
}

void Principal::Form_Load()
{
    guarded("Form_Load", [this] {
        tee_.clear();
        modulo_.load();
        loaded_ = true;
        playSound(kRecordingWav);
        modulo_.Dibujar();
        Picture1->present();
        tickName_.show(modulo_.Contador);
        Timer1.start();
    });
}

void Principal::Timer1_Timer()
{
    guarded("Timer1_Timer", [this] {
        if (modulo_.Contador == kLastTick) {
            modulo_.Contador = 0;
            tee_.clear();
            playSound(kRecordingWav);
        } else {
            modulo_.Contador = add16(modulo_.Contador, 1);
        }

        const std::int16_t red = toInteger(Real(modulo_.Contador) / Real(3));
        const QColor background = windowsColour(static_cast<std::uint16_t>(red), palette());
        // Only a new colour repaints the window, and then only where no opaque control
        // covers it.
        if (background != background_) {
            background_ = background;
            update();
            emit backgroundChanged();
        }

        const std::int16_t leading = mul16(kCaptionStep, modulo_.Contador);
        const std::int16_t trailing = sub16(leading, kCaptionPairOffset);
        setCaptionLeft(Label1, trailing);
        setCaptionLeft(Label2, leading);
        setCaptionLeft(Label3, leading);
        setCaptionLeft(Label4, trailing);

        modulo_.Dibujar();
        Picture1->present();
        tickName_.show(modulo_.Contador);

        // Last, so whatever it dispatches acts as if it came after this tick.
        QCoreApplication::processEvents();
    });
}

void Principal::redrawSurface()
{
    if (!loaded_)
        return;
    // What stands on the surface is what the model drew from tick 0 (the last clear) to the
    // current tick; drawn again on the surface alone, the clock, the sound and any recorder
    // attached see nothing of it.
    guarded("Picture1_Paint", [this] {
        Procedimientos again(Picture1->surface());
        again.Inicio = modulo_.Inicio;
        again.Lados = modulo_.Lados;
        again.Pi = modulo_.Pi;
        for (again.Contador = 0; again.Contador <= modulo_.Contador; ++again.Contador)
            again.Dibujar();
    });
}

void Principal::setCaptionLeft(Caption *label, std::int16_t twips)
{
    label->move(twipsToPixels(twips), label->y());
}

void Principal::Command1_Click()
{
    guarded("Command1_Click", [this] {
        modulo_.Contador = 0;
        tee_.clear();
        Picture1->present();
        playSound(kSilencerWav);
        playSound(kRecordingWav);
        Timer1.start();
    });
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
    Timer1.stop();
    playSound(kSilencerWav);

    const QString path = programFolderPath(services_.programFolder, QLatin1Char('\\') + fileName);
    if (!QFileInfo(path).isFile()) {
        services_.notice(tr("The document %1 was not found.").arg(path));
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

void Principal::Form_Unload()
{
    guarded("Form_Unload", [this] {
        playSound(kSilencerWav);
        ended_ = true;
        Timer1.stop();
        services_.end(EXIT_SUCCESS);
    });
}

void Principal::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void Principal::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    for (const QRect &rect : event->region())
        painter.fillRect(rect, background_);
    for (const ControlRow &row : windowControls()) {
        if (row.kind != ControlKind::Line)
            continue;
        painter.setPen(QPen(windowsColour(row.colour, palette()), 0));
        painter.drawLine(twipsToPixels(std::get<TwipsLine>(row.shape)));
    }
    if (const QWidget *focused = focusWidget(); focused && focused != this && focused->hasFocus())
        painter.fillRect(focusRing(focused), palette().color(QPalette::Highlight));
}

QRect Principal::focusRing(const QWidget *control) const
{
    // Just outside the control, in the gap the layout leaves around it; the control paints
    // over the inside.
    return control->geometry().adjusted(-kFocusRingWidth, -kFocusRingWidth, kFocusRingWidth, kFocusRingWidth);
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
