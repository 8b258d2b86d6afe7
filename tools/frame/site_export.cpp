#include "tools/frame/site_export.h"

#include "media/ffmpeg_log.h"
#include "media/web_sound.h"
#include "shell/program_folder.h"
#include "tools/frame/pending_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace orvane {

namespace {

constexpr const char *kWebRecording = "orvane.m4a";
// What the page shows and opens, from the program folder where the edition lacks them.
constexpr const char *kBesideFiles[] = {"portada.jpg", "pintura.jpg", "Quelvaria.pdf", "Quelvarish.pdf"};

int fail(const QString &message)
{
    std::fprintf(stderr, "orvane-frame: --site: %s\n", qPrintable(message));
    return 1;
}

// The web edition: beside the program in a build, in the shared data once installed.
QString webEdition(const QString &programFolder)
{
    for (const QString &candidate : {programFolder + QStringLiteral("/web-edition"),
                                     programFolder + QStringLiteral("/" ORVANE_WEB_FROM_PROGRAM)}) {
        if (QFileInfo(candidate + QStringLiteral("/index.html")).isFile())
            return candidate;
    }
    return {};
}

// A plain file for a web server, whatever the mode of the one it comes from.
bool copyInto(const QString &from, const QDir &to, QString &error)
{
    const QString copy = to.filePath(QFileInfo(from).fileName());
    if (QFile::copy(from, copy) &&
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
        return true;
    error = QStringLiteral("cannot copy '%1'").arg(from);
    return false;
}

} // namespace

int writeSite(const QString &folder, const QString &recording, const QString &programFolder)
{
    const QString edition = webEdition(programFolder);
    if (edition.isEmpty())
        return fail(QStringLiteral("this build has no web edition (script/web builds one)"));
    // A folder already holding files would mix an old site with the new one.
    if (QFileInfo(folder).isDir() && !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        return fail(QStringLiteral("'%1' is a folder that is not empty").arg(folder));
    QString error;
    const auto pending = PendingFolder::create(folder, error);
    if (!pending)
        return fail(QStringLiteral("cannot write '%1': %2").arg(folder, error));
    const QDir site(pending->path());
    const QDir source(edition);
    const QString webRecording = QString::fromLatin1(kWebRecording);

    for (const QFileInfo &file : source.entryInfoList(QDir::Files)) {
        if (file.fileName() != webRecording && !copyInto(file.filePath(), site, error))
            return fail(error);
    }
    for (const char *name : kBesideFiles) {
        const QString file = QString::fromLatin1(name);
        if (!site.exists(file) && !copyInto(programFolderPath(programFolder, file), site, error))
            return fail(error);
    }
    // The edition's own recording unless another is asked for; a build's edition has none
    // and takes the program's.
    if (recording.isEmpty() && source.exists(webRecording)) {
        if (!copyInto(source.filePath(webRecording), site, error))
            return fail(error);
    } else {
        const QString from = recording.isEmpty() ? recordingBeside(programFolder) : recording;
        std::string reason;
        media::silenceFfmpegLog();
        if (!media::encodeWebSound(QFile::encodeName(from).toStdString(),
                                   QFile::encodeName(site.filePath(webRecording)).toStdString(), reason))
            return fail(QStringLiteral("cannot encode '%1' for the web: %2").arg(from, QString::fromStdString(reason)));
    }
    if (!pending->commit(error))
        return fail(QStringLiteral("cannot write '%1': %2").arg(folder, error));
    return 0;
}

} // namespace orvane
