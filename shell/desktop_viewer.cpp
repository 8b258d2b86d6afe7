#include "shell/desktop_viewer.h"

#include "model/runtime_error.h"
#include "shell/session_bus.h"
#include "shell/system_path.h"

#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

#include <memory>
#include <vector>

namespace orvane {

namespace {

// Strings as execve takes them, made before the fork: the child may not allocate.
class ExecList {
public:
    explicit ExecList(const QByteArrayList &strings) : strings_(strings)
    {
        for (const QByteArray &string : strings_)
            pointers_.push_back(const_cast<char *>(string.constData()));
        pointers_.push_back(nullptr);
    }
    char *const *data() const { return pointers_.data(); }

private:
    QByteArrayList strings_;
    std::vector<char *> pointers_;
};

RuntimeError unknownMember(const QString &member)
{
    return RuntimeError::unknownMember(member.toStdString());
}

RuntimeError wrongArguments(const QString &member)
{
    return RuntimeError::wrongArguments(member.toStdString());
}

class ViewerApplication : public AutomationObject {
public:
    void invoke(const QString &member, const QList<AutomationValue> &arguments) override
    {
        if (member == QLatin1String("Show")) {
            if (!arguments.isEmpty())
                throw wrongArguments(member);
        } else if (member == QLatin1String("Maximize")) {
            if (arguments.size() != 1 || !std::holds_alternative<bool>(arguments.front()))
                throw wrongArguments(member);
        } else {
            throw unknownMember(member);
        }
    }
};

class ViewerDocument : public AutomationObject {
public:
    ViewerDocument(const QString &opener, const DesktopViewerRegistry::FailureHandler &failure)
        : opener_(opener)
        , failure_(failure)
    {
    }

    void invoke(const QString &member, const QList<AutomationValue> &arguments) override
    {
        if (member != QLatin1String("Open"))
            throw unknownMember(member);
        if (arguments.size() != 2 || !std::holds_alternative<QString>(arguments[0]) ||
            !std::holds_alternative<QString>(arguments[1]))
            throw wrongArguments(member);
        open(std::get<QString>(arguments[0]), std::get<QString>(arguments[1]));
    }

private:
    void open(const QString &path, const QString &title)
    {
        const QString program = QStandardPaths::findExecutable(opener_);
        if (program.isEmpty())
            throw RuntimeError::cannotCreateObject(
                ("No PDF viewer: the desktop opener " + opener_ + " is not installed").toStdString());
        // The opener may live as long as the viewer it starts; it is never waited for, and
        // left running when the program ends.
        auto *process = new QProcess;
        process->setProgram(program);
        process->setArguments({path});
        // Qt hands the child its arguments as UTF-8, which loses the bytes of a folder named
        // otherwise; the child starts the opener with the path's own bytes where Qt would
        // start it. Should that fail, Qt's own start fails alike and says so.
        const auto argv = std::make_shared<const ExecList>(QByteArrayList{systemPath(program), systemPath(path)});
        const auto environment = std::make_shared<const ExecList>(childEnvironment());
        process->setChildProcessModifier(
            [argv, environment] { ::execve(argv->data()[0], argv->data(), environment->data()); });
        process->setStandardInputFile(QProcess::nullDevice());
        // The viewer inherits the opener's output: pipes into this program would kill it with
        // SIGPIPE once the program has ended, and fill memory while it runs.
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        const auto failure = failure_;
        const QString opener = QStringLiteral("the desktop opener ") + opener_;
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [process, failure, title, opener](QProcess::ProcessError error) {
                             if (error != QProcess::FailedToStart)
                                 return;
                             if (failure)
                                 failure(title,
                                         opener + QStringLiteral(" could not be started: ") + process->errorString());
                             process->deleteLater();
                         });
        QObject::connect(process, &QProcess::finished, process,
                         [process, failure, title, opener](int code, QProcess::ExitStatus status) {
                             if (failure && (status != QProcess::NormalExit || code != 0))
                                 failure(title, status == QProcess::NormalExit
                                                    ? opener + QStringLiteral(" ended with status %1").arg(code)
                                                    : opener + QStringLiteral(" crashed"));
                             process->deleteLater();
                         });
        process->start();
    }

    QString opener_;
    DesktopViewerRegistry::FailureHandler failure_;
};

} // namespace

DesktopViewerRegistry::DesktopViewerRegistry(QString opener) : opener_(std::move(opener)) {}

std::unique_ptr<AutomationObject> DesktopViewerRegistry::createObject(const QString &progId)
{
    if (progId == QLatin1String("AcroExch.App"))
        return std::make_unique<ViewerApplication>();
    if (progId == QLatin1String("AcroExch.AVDoc"))
        return std::make_unique<ViewerDocument>(opener_, failure_);
    throw RuntimeError::cannotCreateObject(("ActiveX component can't create object: " + progId).toStdString());
}

} // namespace orvane
