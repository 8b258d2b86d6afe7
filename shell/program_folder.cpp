#include "shell/program_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace orvane {

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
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
