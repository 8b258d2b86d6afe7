#pragma once

#include <QLabel>

namespace orvane {

// The keys' help: every key and what it does, from the core's key table, over the middle of
// the window until it is closed.
class KeyHelpPanel : public QLabel {
    Q_OBJECT
public:
    static constexpr int kTextPixels = 14;

    explicit KeyHelpPanel(QWidget *parent = nullptr);
    // Centred over `room`, hidden.
    void placeOver(const QRect &room);
};

} // namespace orvane
