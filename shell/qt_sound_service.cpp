#include "shell/qt_sound_service.h"

#include "shell/wave_file.h"

#include <QUrl>

namespace orvane {

namespace {

// Qt 6.4 waits for, and can trip over, a sample that is still loading when its effect goes
// away, so a replaced effect is let go only once its sample has settled.
void retire(QSoundEffect *effect)
{
    effect->stop();
    if (effect->status() != QSoundEffect::Loading) {
        effect->deleteLater();
        return;
    }
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() != QSoundEffect::Loading) {
            effect->stop();
            effect->deleteLater();
        }
    });
}

} // namespace

QtSoundService::~QtSoundService()
{
    if (current_)
        retire(current_);
}

void QtSoundService::play(const QString &path)
{
    // Replace whatever plays, even when the new file turns out to be missing or broken.
    if (current_)
        retire(current_);
    current_ = nullptr;
    if (!isWholePcmWave(path))
        return;
    current_ = new QSoundEffect;
    current_->setSource(QUrl::fromLocalFile(path));
    current_->play();
}

} // namespace orvane
