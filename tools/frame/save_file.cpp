/*
 * Lends the caller a QFile over a pending file's descriptor, then flushes, syncs and commits in
 * that order; a failure at one step returns before the commit.
 */
#include "tools/frame/save_file.h"

#include "media/pending_file.h"
#include "shell/system_path.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace orvane {

bool saveWhole(const QString &path, QString &error, const std::function<bool(QIODevice &, QString &reason)> &write)
{
    const auto fail = [&](const QString &reason) {
        error = QStringLiteral("cannot write '%1': %2").arg(readable(path), reason);
        return false;
    };
    std::string reason;
    const auto pending = media::PendingFile::create(systemPath(path).toStdString(), reason);
    if (!pending)
        return fail(QString::fromLocal8Bit(reason.c_str()));
    QFile file;
    // The descriptor stays with the pending file: closing the QFile leaves it open for the fsync
    // below.
    if (!file.open(pending->descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return fail(file.errorString());
    QString written;
    // QFile buffers, so a full disk may show only at the flush. The callback's own reason, if it
    // gives one, goes before the file's.
    if (!write(file, written) || !file.flush())
        return fail(written.isEmpty() ? file.errorString() : written);
    file.close();
    // On the disk before it has its name, so a power cut leaves the old file or the new one.
    if (::fsync(pending->descriptor()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!pending->commit(reason))
        return fail(QString::fromLocal8Bit(reason.c_str()));
    return true;
}

} // namespace orvane
