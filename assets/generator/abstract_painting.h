#pragma once

#include <QImage>

namespace orvane::assets {

// The painting shown in the lower frame, 747 x 735: the mathematical model seen in an
// abstract, geometric manner — angular bands, staircases, an arched bridge, a rolled scroll
// with its spiral and a drum beneath a sun with long rays, in a blue sky with clouds.
QImage paintAbstractPainting();

} // namespace orvane::assets
