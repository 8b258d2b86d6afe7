#include "tools/frame/png_file.h"

#include "tools/frame/save_file.h"

#include <QImageWriter>

namespace orvane {

bool writePng(const QImage &image, const QString &path, QString &error)
{
    return saveWhole(path, error, [&image](QIODevice &file, QString &reason) {
        QImageWriter writer(&file, "png");
        if (writer.write(image))
            return true;
        reason = writer.errorString();
        return false;
    });
}

} // namespace orvane
