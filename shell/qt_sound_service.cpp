#include "shell/qt_sound_service.h"

#include "shell/wave_file.h"

#include <QUrl>

namespace orvane {

QtSoundService::~QtSoundService()
{
    delete current_;
}

void QtSoundService::play(const QString &path)
{
    // Replace whatever plays, even when the new file turns out to be missing or broken.
    if (current_) {
        current_->stop();
        current_->deleteLater();
    }
    if (!isWholePcmWave(path))
        return;
    current_ = new QSoundEffect;
    current_->setSource(QUrl::fromLocalFile(path));
    current_->play();
}

} // namespace orvane
