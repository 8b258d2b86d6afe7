#include "shell/program_folder.h"

#include "shell/system_path.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <climits>

#include <unistd.h>

namespace orvane {

QString programFolder()
{
    // Read here rather than by Qt, which would lose the bytes of a folder named in anything
    // but UTF-8.
    QByteArray executable(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink("/proc/self/exe", executable.data(), executable.size());
    if (length <= 0 || length >= executable.size())
        return QCoreApplication::applicationDirPath();
    executable.truncate(length);
    return fromSystemPath(executable.left(std::max<qsizetype>(executable.lastIndexOf('/'), 1)));
}

QString programFolderPath(const QString &folder, const QString &literal)
{
    QString name = literal;
    if (name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + name);
}

QString recordingBeside(const QString &folder)
{
    return programFolderPath(folder, QString::fromLatin1(kRecordingWav));
}

} // namespace orvane
