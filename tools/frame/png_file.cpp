#include "tools/frame/png_file.h"

#include <QImageWriter>
#include <QSaveFile>

namespace orvane {

bool writePng(const QImage &image, const QString &path, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write '%1': %2").arg(path, file.errorString());
        return false;
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(image) || !file.commit()) {
        error = QStringLiteral("cannot write '%1': %2").arg(path, writer.errorString());
        return false;
    }
    return true;
}

} // namespace orvane
