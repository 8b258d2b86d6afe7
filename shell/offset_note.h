#pragma once

#include <QLabel>
#include <QTimer>

namespace orvane {

// A line over the surface's corner that says for a moment how much later or earlier than
// the picture the recording is heard, each time the offset changes; none of the window's
// controls moves or changes for it.
class OffsetNote : public QLabel {
    Q_OBJECT
public:
    explicit OffsetNote(QWidget *parent);
    // Shows `words`, for a moment from now.
    void say(const QString &words);

private:
    QTimer hide_;
};

} // namespace orvane
