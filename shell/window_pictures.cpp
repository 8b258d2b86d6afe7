/*
 * Decodes the layout's images on a separate thread started at construction. The first take() waits
 * for that thread and moves its map into read_; later ones only look names up.
 */
#include "shell/window_pictures.h"

#include "core/layout.h"
#include "media/regular_file.h"
#include "shell/program_folder.h"
#include "shell/system_path.h"

#include <QFile>
#include <QImageReader>

#include <unistd.h>

namespace orvane {

namespace {

// Only a regular file is read: a FIFO or device in a picture's place could keep the window
// from ever appearing.
QImage readPicture(const QString &path)
{
    std::string reason;
    const int descriptor = media::openRegularFile(systemPath(path).toStdString(), reason);
    if (descriptor < 0)
        return {};
    QFile file;
    // Once opened, the file closes the descriptor itself; after a failure it is still ours to
    // close.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return {};
    }
    QImageReader reader(&file);
    return reader.read();
}

} // namespace

// The folder is captured by value and the task touches no member, since it can run before read_ is
// constructed.
WindowPictures::WindowPictures(const QString &programFolder)
    : reading_(std::async(std::launch::async, [programFolder] {
        std::map<QString, QImage> pictures;
        for (const ControlRow &row : windowControls()) {
            if (row.kind == ControlKind::Image) {
                const QString name = QString::fromUtf8(row.text);
                pictures[name] = readPicture(programFolderPath(programFolder, name));
            }
        }
        return pictures;
    }))
{
}

QImage WindowPictures::take(const QString &fileName)
{
    // get() works once and leaves the future invalid, so later calls must skip it.
    if (reading_.valid())
        read_ = reading_.get();
    const auto found = read_.find(fileName);
    return found == read_.end() ? QImage() : found->second;
}

} // namespace orvane
