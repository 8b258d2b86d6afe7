#include "tools/frame/save_file.h"

#include <QSaveFile>

namespace orvane {

bool saveWhole(const QString &path, QString &error, const std::function<bool(QIODevice &, QString &reason)> &write)
{
    QSaveFile file(path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly))
        reason = file.errorString();
    else if (!write(file, reason) || !file.commit())
        reason = reason.isEmpty() ? file.errorString() : reason;
    if (reason.isEmpty())
        return true;
    error = QStringLiteral("cannot write '%1': %2").arg(path, reason);
    return false;
}

} // namespace orvane
