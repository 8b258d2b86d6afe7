// The presentation core as the page reaches it, bound by embind: one presentation and its
// surface, the core's enumerations by their names and its answers as JavaScript objects,
// so the page copies none of the core's values. Each event carries the page's monotonic
// time in microseconds; a fault of the core reaches the page as an Error with its message.
#include "core/announcement.h"
#include "core/key_help.h"
#include "core/keys.h"
#include "core/layout.h"
#include "core/media_position.h"
#include "core/presentation.h"
#include "core/timeline.h"
#include "web_raster.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

using namespace orvane;
using emscripten::val;

namespace {

// A Step as the page reads it, the presentation's state and tick after the event beside it;
// what the Step leaves unset is null.
struct PageStep {
    val due = val::null(); // microseconds: when the next timer event is due
    bool clear = false;
    SoundCue sound = SoundCue::None;
    double soundFrom = 0; // microseconds into the recording
    val soundRate = val::null();
    val muted = val::null();
    val look = val::null(); // a WindowLook
    Drawing draw = Drawing::None;
    val offset = val::null(); // microseconds: the offset a key has just set
    bool end = false;
    Presentation::State state = Presentation::State::Unloaded;
    int tick = 0;
};

// The surface the presentation draws on; replaced when the page's device pixel ratio
// changes, the presentation then drawing on the new one.
class Forwarder final : public Surface {
public:
    void clear() override { raster->clear(); }
    void line(float x1, float y1, float x2, float y2, std::int32_t colour) override
    {
        raster->line(x1, y1, x2, y2, colour);
    }
    void circle(float x, float y, float r, std::int32_t colour) override { raster->circle(x, y, r, colour); }
    std::unique_ptr<WebRaster> raster = std::make_unique<WebRaster>(PixelGrid(663));
};

// The picture box's interior, in pixels, as on the desktop.
constexpr int kInteriorSide = 663;

Forwarder surface;
Presentation presentation(surface);
TickAnnouncer announcer;

Micros at(double now)
{
    return static_cast<Micros>(std::llround(now));
}

template <typename T> val orNull(const std::optional<T> &value)
{
    return value ? val(*value) : val::null();
}

val text(const char *value)
{
    return value ? val(std::string(value)) : val::null();
}

// What `event` answers; a fault of the core thrown to the page as an Error with its message.
template <typename Event> auto guarded(Event event)
{
    try {
        return event();
    } catch (const std::exception &fault) {
        val::global("Error").new_(std::string(fault.what())).throw_();
    }
}

template <typename Event> PageStep answer(Event event)
{
    const Step step = guarded(event);
    return {step.due ? val(static_cast<double>(*step.due)) : val::null(),
            step.clear,
            step.sound,
            static_cast<double>(step.soundFrom),
            orNull(step.soundRate),
            orNull(step.muted),
            orNull(step.look),
            step.draw,
            step.offset ? val(static_cast<double>(*step.offset)) : val::null(),
            step.end,
            presentation.state(),
            presentation.tick()};
}

// The load at `tick` (0 to the last), paused there or playing from it, the recording heard
// `offset` microseconds later than the picture.
PageStep load(double now, int tick, bool paused, double offset, double rate, int loopFirst, int loopLast)
{
    StartAt start{static_cast<std::int16_t>(tick), paused, at(offset), rate};
    if (loopFirst >= 0)
        start.loop = TickSpan{static_cast<std::int16_t>(loopFirst), static_cast<std::int16_t>(loopLast)};
    return answer([&] { return presentation.load(at(now), start); });
}
// A timer event, with what the page's output plays, if it says: { place, when }, `place`
// microseconds into the recording heard at `when`; or null.
PageStep timer(double now, val heard)
{
    std::optional<HeardSound> sound;
    if (!heard.isNull())
        sound = HeardSound{at(heard["place"].as<double>()), at(heard["when"].as<double>())};
    return answer([&] { return presentation.timer(at(now), sound); });
}
PageStep reset(double now)
{
    return answer([&] { return presentation.reset(at(now)); });
}
PageStep document(double now)
{
    return answer([&] { return presentation.document(at(now)); });
}
PageStep unload(double now)
{
    return answer([&] { return presentation.unload(at(now)); });
}
// A Command the page gives: a key's, the sound control's, a link to a moment's.
PageStep command(double now, Command command)
{
    return answer([&] { return presentation.command(at(now), command); });
}
// A move to `tick`; outside the cycle, its nearest end.
PageStep moveTo(double now, int tick)
{
    return answer([&] { return presentation.moveTo(at(now), tick); });
}
// What a step draws.
void draw(Drawing drawing)
{
    guarded([&] { presentation.draw(drawing); });
}
void clear()
{
    surface.clear();
}
int tick()
{
    return presentation.tick();
}

// The Command a key stands for where the focus is, or null: a focused button takes it
// itself, or it is no key of the presentation's. With the keys' help shown, Escape closes it.
val keyCommand(Key key, bool onButton, bool helpShown)
{
    const Focus focus = onButton ? Focus::OnButton : Focus::Elsewhere;
    return orNull(helpShown ? commandWithHelpShown(key, focus) : commandFor(key, focus));
}

// The keys' help, one line a command: `keys` and what it `does`; and the note beneath it.
val keyHelpLines()
{
    val lines = val::array();
    for (const KeyHelpLine &line : keyHelp()) {
        val entry = val::object();
        entry.set("keys", line.keys);
        entry.set("does", line.does);
        lines.call<void>("push", entry);
    }
    return lines;
}
std::string keyHelpFootnote()
{
    return keyHelpNote();
}

// The timeline: the section starts with their names, and the seek bar's name.
val timeline()
{
    val sections = val::array();
    for (const Section &section : kSections) {
        val entry = val::object();
        entry.set("start", section.start);
        entry.set("name", std::string(section.name));
        sections.call<void>("push", entry);
    }
    val answer = val::object();
    answer.set("sections", sections);
    answer.set("seekBarName", std::string(kSeekBarName));
    return answer;
}
// What the transport shows of `tick`, and tells a screen reader of it.
std::string transportOf(int tick)
{
    return transportText(tick);
}
std::string seekBarValueOf(int tick)
{
    return seekBarValueText(tick);
}
int tickAtFractionOf(double fraction)
{
    return tickAtFraction(fraction);
}
std::string playPauseNameOf(bool playing)
{
    return playPauseName(playing);
}

// The surface's name after a step shown at `now`: `name` when it changes now, else
// `later`, when it is to change unless a tick comes first.
val announce(double now)
{
    const TickAnnouncer::Answer said =
        announcer.show(at(now), presentation.tick(), presentation.state() == Presentation::State::Paused,
                       presentation.period());
    val answer = val::object();
    answer.set("name", orNull(said.name));
    answer.set("later", said.later ? val(static_cast<double>(*said.later)) : val::null());
    return answer;
}
// The later time the announcement gave has come: the name of the last tick shown.
std::string announceDue(double now)
{
    return announcer.publish(at(now));
}

// A surface for `ratio` device pixels a pixel, with the current cycle drawn on it up to the
// current tick; answers its side in device pixels.
int makeSurface(double ratio)
{
    surface.raster = std::make_unique<WebRaster>(PixelGrid(kInteriorSide, ratio));
    if (presentation.state() != Presentation::State::Unloaded)
        guarded([] { presentation.drawCycle(surface, presentation.tick(), presentation.cycleStart()); });
    return surface.raster->grid().side();
}
// The surface's RGBA bytes, a view into the module's memory until it grows.
val pixels()
{
    const std::size_t side = static_cast<std::size_t>(surface.raster->grid().side());
    const auto *bytes = reinterpret_cast<const unsigned char *>(surface.raster->pixels());
    return val(emscripten::typed_memory_view(side * side * 4, bytes));
}
// The device pixels written since the page last copied them.
WebRaster::Bounds written()
{
    return surface.raster->takeWritten();
}

TwipsRect pauseMark()
{
    return kPauseMarkTwips;
}
TwipsRect soundControl()
{
    return kSoundControlTwips;
}
TwipsRect transportBand()
{
    return kTransportTwips;
}
TwipsRect seekTrack()
{
    return kSeekTrackTwips;
}
// The explanation a button of `role` opens, or null.
val documentOf(ControlRole role)
{
    return text(documentFor(role));
}
// The controls' words for screen readers, by control name: `name` (null: the control names
// itself) and `description`.
val accessibleTexts()
{
    val texts = val::object();
    for (const AccessibleText &words : kAccessibleTexts) {
        val entry = val::object();
        entry.set("name", text(words.name));
        entry.set("description", text(words.description));
        texts.set(words.control, entry);
    }
    return texts;
}
// The layout's rows, in the order the window holds them; `shape` a TwipsRect, or a
// TwipsLine's two ends.
val controls()
{
    val rows = val::array();
    for (const ControlRow &row : windowControls()) {
        val control = val::object();
        control.set("name", std::string(row.name));
        control.set("kind", row.kind);
        control.set("role", row.role);
        if (const auto *line = std::get_if<TwipsLine>(&row.shape))
            control.set("shape", *line);
        else
            control.set("shape", std::get<TwipsRect>(row.shape));
        control.set("text", std::string(row.text));
        control.set("colour", row.colour);
        control.set("align", row.align);
        control.set("tabIndex", row.tabIndex);
        rows.call<void>("push", control);
    }
    return rows;
}

int pixelsOfTwips(int twips)
{
    return twipsToPixels(twips);
}
int lastTick()
{
    return kLastTick;
}
// The cycle as a media player's track, in microseconds (whole numbers a double holds exactly).
double cycleLength()
{
    return double(kCycleMicros);
}
double positionOfTick(int tick)
{
    return double(positionOf(tick));
}
int tickAtPositionOf(double position)
{
    return tickAtPosition(Micros(std::llround(position)));
}
// The piece as media players name it.
val pieceNames()
{
    val names = val::object();
    names.set("title", std::string(kPiece.title));
    names.set("composer", std::string(kPiece.composer));
    names.set("album", std::string(kPiece.album));
    return names;
}

// The words for an offset of `offset` microseconds, as the window shows them.
std::string offsetText(double offset)
{
    return offsetWords(at(offset));
}

// The offset's bounds, in microseconds either way.
double mostOffset()
{
    return static_cast<double>(kMostOffset);
}

// The slowest and the fastest the clock runs, and the rate it runs at.
double slowestRate()
{
    return kSlowestRate;
}
double fastestRate()
{
    return kFastestRate;
}
double rate()
{
    return presentation.rate();
}

} // namespace

EMSCRIPTEN_BINDINGS(orvane_core)
{
    using emscripten::enum_;
    using emscripten::function;
    using emscripten::value_object;

    enum_<SoundCue>("SoundCue")
        .value("None", SoundCue::None)
        .value("Recording", SoundCue::Recording)
        .value("Silence", SoundCue::Silence)
        .value("SilenceThenRecording", SoundCue::SilenceThenRecording)
        .value("Pause", SoundCue::Pause)
        .value("Resume", SoundCue::Resume)
        .value("RecordingFrom", SoundCue::RecordingFrom)
        .value("PausedAt", SoundCue::PausedAt);
    enum_<Drawing>("Drawing")
        .value("None", Drawing::None)
        .value("Tick", Drawing::Tick)
        .value("Cycle", Drawing::Cycle)
        .value("CatchUp", Drawing::CatchUp);
    enum_<Presentation::State>("State")
        .value("Unloaded", Presentation::State::Unloaded)
        .value("Running", Presentation::State::Running)
        .value("Paused", Presentation::State::Paused)
        .value("Stopped", Presentation::State::Stopped)
        .value("Ended", Presentation::State::Ended);
    enum_<Command>("Command")
        .value("PlayPause", Command::PlayPause)
        .value("Play", Command::Play)
        .value("Pause", Command::Pause)
        .value("StepBack", Command::StepBack)
        .value("StepForward", Command::StepForward)
        .value("SectionBack", Command::SectionBack)
        .value("SectionForward", Command::SectionForward)
        .value("First", Command::First)
        .value("Last", Command::Last)
        .value("Mute", Command::Mute)
        .value("Slower", Command::Slower)
        .value("Faster", Command::Faster)
        .value("LoopSection", Command::LoopSection)
        .value("Reset", Command::Reset)
        .value("Exit", Command::Exit)
        .value("Help", Command::Help)
        .value("FullScreen", Command::FullScreen)
        .value("SoundLater", Command::SoundLater)
        .value("SoundEarlier", Command::SoundEarlier);
    enum_<Key>("Key")
        .value("Space", Key::Space)
        .value("K", Key::K)
        .value("MediaPlayPause", Key::MediaPlayPause)
        .value("Left", Key::Left)
        .value("Right", Key::Right)
        .value("PageUp", Key::PageUp)
        .value("PageDown", Key::PageDown)
        .value("Home", Key::Home)
        .value("End", Key::End)
        .value("M", Key::M)
        .value("LeftBracket", Key::LeftBracket)
        .value("RightBracket", Key::RightBracket)
        .value("L", Key::L)
        .value("Enter", Key::Enter)
        .value("Escape", Key::Escape)
        .value("Question", Key::Question)
        .value("F1", Key::F1)
        .value("F11", Key::F11)
        .value("F", Key::F)
        .value("CtrlEquals", Key::CtrlEquals)
        .value("CtrlMinus", Key::CtrlMinus);
    enum_<ControlKind>("ControlKind")
        .value("Button", ControlKind::Button)
        .value("Timer", ControlKind::Timer)
        .value("PictureBox", ControlKind::PictureBox)
        .value("Line", ControlKind::Line)
        .value("Label", ControlKind::Label)
        .value("Image", ControlKind::Image);
    enum_<ControlRole>("ControlRole")
        .value("None", ControlRole::None)
        .value("Reset", ControlRole::Reset)
        .value("SpanishDocument", ControlRole::SpanishDocument)
        .value("EnglishDocument", ControlRole::EnglishDocument)
        .value("Exit", ControlRole::Exit)
        .value("LeadingCredit", ControlRole::LeadingCredit)
        .value("TrailingCredit", ControlRole::TrailingCredit);
    enum_<TextAlign>("TextAlign").value("Left", TextAlign::Left).value("Centre", TextAlign::Centre);

    value_object<PageStep>("Step")
        .field("due", &PageStep::due)
        .field("clear", &PageStep::clear)
        .field("sound", &PageStep::sound)
        .field("soundFrom", &PageStep::soundFrom)
        .field("soundRate", &PageStep::soundRate)
        .field("muted", &PageStep::muted)
        .field("look", &PageStep::look)
        .field("draw", &PageStep::draw)
        .field("offset", &PageStep::offset)
        .field("end", &PageStep::end)
        .field("state", &PageStep::state)
        .field("tick", &PageStep::tick);
    value_object<WindowLook>("WindowLook")
        .field("background", &WindowLook::background)
        .field("leadingCaption", &WindowLook::leadingCaption)
        .field("trailingCaption", &WindowLook::trailingCaption)
        .field("scrolled", &WindowLook::scrolled);
    value_object<TwipsRect>("TwipsRect")
        .field("left", &TwipsRect::left)
        .field("top", &TwipsRect::top)
        .field("width", &TwipsRect::width)
        .field("height", &TwipsRect::height);
    value_object<TwipsPoint>("TwipsPoint").field("x", &TwipsPoint::x).field("y", &TwipsPoint::y);
    value_object<TwipsLine>("TwipsLine").field("from", &TwipsLine::from).field("to", &TwipsLine::to);
    value_object<WebRaster::Bounds>("Bounds")
        .field("left", &WebRaster::Bounds::left)
        .field("top", &WebRaster::Bounds::top)
        .field("right", &WebRaster::Bounds::right)
        .field("bottom", &WebRaster::Bounds::bottom);

    function("load", &load);
    function("timer", &timer);
    function("reset", &reset);
    function("document", &document);
    function("unload", &unload);
    function("command", &command);
    function("moveTo", &moveTo);
    function("draw", &draw);
    function("clear", &clear);
    function("tick", &tick);
    function("keyCommand", &keyCommand);
    function("announce", &announce);
    function("announceDue", &announceDue);
    function("surface", &makeSurface);
    function("pixels", &pixels);
    function("written", &written);
    function("pauseMark", &pauseMark);
    function("soundControl", &soundControl);
    function("transportBand", &transportBand);
    function("seekTrack", &seekTrack);
    function("keyHelp", &keyHelpLines);
    function("keyHelpNote", &keyHelpFootnote);
    function("timeline", &timeline);
    function("transportText", &transportOf);
    function("seekBarValueText", &seekBarValueOf);
    function("tickAtFraction", &tickAtFractionOf);
    function("playPauseName", &playPauseNameOf);
    function("documentFor", &documentOf);
    function("accessibleTexts", &accessibleTexts);
    function("controls", &controls);
    function("twipsToPixels", &pixelsOfTwips);
    function("lastTick", &lastTick);
    function("offsetWords", &offsetText);
    function("mostOffset", &mostOffset);
    function("slowestRate", &slowestRate);
    function("fastestRate", &fastestRate);
    function("rate", &rate);
    function("cycleLength", &cycleLength);
    function("positionOf", &positionOfTick);
    function("tickAtPosition", &tickAtPositionOf);
    function("piece", &pieceNames);
}
