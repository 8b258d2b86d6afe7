#pragma once

#include <QObject>

#include <memory>

class QWidget;

namespace orvane {

class Principal;

// Full screen and back, as F11 and a double-click on the surface ask: the window in the
// full-screen frame `--fullscreen` shows it in, over the whole screen, then shown on its own
// again, centred. What shows a window scaled down goes full screen itself.
class FullScreenSwitch : public QObject {
    Q_OBJECT
public:
    // `frame`: what shows the window from the start, when something does.
    FullScreenSwitch(Principal &window, std::unique_ptr<QWidget> frame);
    ~FullScreenSwitch() override;

    // What is shown: the frame, or the window itself.
    QWidget &shown() const;
    void toggle();

private:
    Principal &window_;
    std::unique_ptr<QWidget> frame_;
};

// Shows `widget` over the whole of its screen; centred in the screen's free area, keeping its
// top left corner in sight.
void showOverTheScreen(QWidget &widget);
void showCentred(QWidget &widget);

} // namespace orvane
