#pragma once

#include <QImage>

namespace orvane::assets {

// The cover shown in the upper frame, 454 x 436: a fantastic island under a sky of floating
// figures, ships and a paddle steamer on swirling water, the composer's name and the work's
// title lettered in yellow across the top.
QImage paintCover();

// The cover as a media player's artwork, on a square of `side` pixels: the whole picture
// scaled to the square's width, centred on the window's background.
QImage coverArtwork(int side);

} // namespace orvane::assets
