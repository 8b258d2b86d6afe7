#pragma once

#include <QGraphicsScene>
#include <QGraphicsView>

class QGraphicsProxyWidget;

namespace orvane {

class Principal;

// The window on a screen that cannot hold it: drawn at its own size and shown scaled down
// by `scale`, as a proxy in a graphics scene, which takes clicks, keys and the focus to
// their places in the window. Shown full screen, the window sits centred and the margins
// take its background colour, tick by tick. Closing the view closes the window, whose
// unload then ends the program.
class ScaledView : public QGraphicsView {
    Q_OBJECT
public:
    ScaledView(Principal &window, double scale);
    // Hands the window back rather than deleting it with the scene.
    ~ScaledView() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Principal &window_;
    QGraphicsScene scene_;
    QGraphicsProxyWidget *proxy_;
};

} // namespace orvane
