#pragma once

class QWidget;

namespace orvane {

// The window's and the application's own interfaces for screen readers; before the
// application object exists, so that the first interface asked for is already ours.
void installAccessibleInterfaces();

// What a screen reader is told of the window's controls: captions are labels that read as
// their text, the surface is a canvas, and the buttons and pictures have names and
// descriptions in words. Call once a control has its object name.
void describeForScreenReaders(QWidget *control);

} // namespace orvane
