// orvane-assets OUTPUT-FOLDER NAME...: makes the named files in the folder.

#include "assets/generator/asset_catalogue.h"
#include "assets/generator/asset_error.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHashFunctions>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The same bytes on every run: the PDF writer orders its fonts by a hash, so the seed is
    // fixed, and the platform is fixed because it decides the resolution text is laid out at.
    QHashSeed::setDeterministicGlobalSeed();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: orvane-assets OUTPUT-FOLDER NAME...\n");
        return 2;
    }
    const QDir folder(arguments.first());
    for (const QString &name : arguments.mid(1)) {
        try {
            const QByteArray bytes = orvane::assets::makeAsset(name);
            const QString path = folder.filePath(name);
            QSaveFile file(path);
            if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) ||
                file.write(bytes) != bytes.size() || !file.commit())
                throw orvane::assets::AssetError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        } catch (const std::exception &error) {
            std::fprintf(stderr, "orvane-assets: %s: %s\n", qPrintable(name), error.what());
            return 1;
        }
    }
    return 0;
}
