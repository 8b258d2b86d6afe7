#pragma once

#include "core/clock.h"

#include <optional>
#include <string>

namespace orvane {

// What a screen reader is told of a control beyond what it shows: a name where its caption
// is no word to read out (nullptr: the control names itself), and a description.
struct AccessibleText {
    const char *control;
    const char *name;
    const char *description;
};

inline constexpr AccessibleText kAccessibleTexts[] = {
    {"Command1", "Reiniciar Reset", "Starts the cycle again from tick 0, with the recording."},
    {"Command2", "Ayuda en español",
     "Stops the presentation and opens the Spanish explanation, Quelvaria.pdf, in the PDF viewer."},
    {"Command3", "Help in English",
     "Stops the presentation and opens the English explanation, Quelvarish.pdf, in the PDF viewer."},
    {"Command4", "Salir Exit", "Silences the recording and ends the program."},
    {"Picture1", nullptr,
     "The drawing surface: the time grid and the nested polygons and circles, drawn tick by tick."},
    {"Image1", "Cover picture of Velunara",
     "An island with towers on a central hill, sailing ships and a paddle steamer on swirling water "
     "and figures floating in the sky, with the composer's name and the title lettered in yellow across the top."},
    {"Image2", "Painting: the artist's vision of the mathematical model",
     "Angular bands, staircases, an arched bridge, a rolled scroll with a spiral and a drum beneath a sun "
     "with long rays in a blue sky with clouds."},
};

// The surface's name: "tempo model, tick N of 0 to 652", or "tempo model, paused at tick N".
std::string tickName(int tick, bool paused);

// The offset as a front end shows it for a moment: "sound 250 ms later than the picture",
// "sound 30 ms earlier than the picture", or "sound in step with the picture".
std::string offsetWords(Micros offset);

// When the surface's name changes: at most once a second while the clock runs, so that a
// screen reader is not flooded; a tick shown sooner is named by the first tick after the
// second is up, or, if none comes, soon after it. Paused, or pausing and playing, at once.
class TickAnnouncer {
public:
    struct Answer {
        std::optional<std::string> name; // set: the surface is named so now
        std::optional<Micros> later;     // set: publish() is due then, unless a tick comes first
    };

    // A tick shown at `now`, while the clock takes `period` a tick.
    Answer show(Micros now, int tick, bool paused, Micros period);
    // The time `later` said has come: the name of the last tick shown.
    std::string publish(Micros now);

private:
    int tick_ = 0;
    bool paused_ = false;
    std::optional<Micros> published_;
};

} // namespace orvane
