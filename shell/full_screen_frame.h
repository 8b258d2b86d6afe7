#pragma once

#include <QWidget>

namespace orvane {

class Principal;

// The whole screen for the window: Principal centred in it, the margins in its background
// colour, following it tick by tick. Closing the frame closes the window, whose unload then
// ends the program.
class FullScreenFrame : public QWidget {
    Q_OBJECT
public:
    explicit FullScreenFrame(Principal &window);
    // Hands the window back rather than deleting it with the frame.
    ~FullScreenFrame() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Principal &window_;
};

} // namespace orvane
