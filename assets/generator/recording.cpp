#include "assets/generator/recording.h"

#include "assets/generator/scatter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace orvane::assets {

namespace {

using Buffer = std::vector<double>;

struct Partial {
    double ratio; // to the note's pitch
    double amplitude;
    double decay; // seconds to fall by 1/e; 0 sustains
};

// How one voice sounds. A note takes its pitch from the chord of the moment: the chord tone
// `tone` (or, for an arpeggio, the mark's ordinal stepped through the tones), `octave`
// octaves up or down.
struct Voice {
    std::vector<Partial> partials;
    double attack; // seconds
    double gain;
    int tone;
    bool arpeggio;
    int octave;
};

// One voice per section colour, in the order the sections open: a drum, bells and mallets for
// the widely spaced bands, bright plucked strings for the dense late ones.
const std::array<Voice, 9> kVoices = {{
    // drum, the black marks every 32 ticks
    {{{1.0, 1.0, 0.80}, {1.50, 0.50, 0.50}, {1.98, 0.30, 0.35}, {2.44, 0.18, 0.25}}, 0.004, 0.55, 0, false, -1},
    // bell
    {{{1.0, 1.0, 1.20}, {2.0, 0.55, 0.80}, {2.76, 0.35, 0.40}, {5.40, 0.18, 0.12}}, 0.002, 0.30, 0, false, 1},
    // marimba, on the fifth
    {{{1.0, 1.0, 0.55}, {3.93, 0.30, 0.12}, {9.20, 0.07, 0.04}}, 0.002, 0.38, 2, false, 1},
    // glockenspiel, on the third
    {{{1.0, 1.0, 0.90}, {2.76, 0.25, 0.15}, {5.40, 0.08, 0.05}}, 0.002, 0.26, 1, false, 1},
    // tubular bell
    {{{1.0, 1.0, 1.30}, {2.0, 0.45, 0.90}, {3.01, 0.30, 0.60}, {4.17, 0.20, 0.35}}, 0.003, 0.30, 0, false, 0},
    // the bands from tick 256, one of them every 4 ticks: a dry pluck up and down the chord
    {{{1.0, 1.0, 0.35}, {2.0, 0.35, 0.15}, {4.0, 0.30, 0.05}, {6.3, 0.25, 0.02}}, 0.001, 0.50, 0, true, 1},
    // every 5 ticks: a harp
    {{{1.0, 1.0, 0.80}, {2.0, 0.50, 0.45}, {3.0, 0.33, 0.30}, {4.0, 0.20, 0.20}, {5.0, 0.12, 0.12}},
     0.002,
     0.30,
     0,
     true,
     1},
    // every 6 ticks: a rounder pluck
    {{{1.0, 1.0, 0.70}, {2.0, 0.40, 0.40}, {3.0, 0.30, 0.25}, {5.0, 0.15, 0.10}}, 0.002, 0.30, 0, true, 1},
    // every 7 ticks: a brighter pluck
    {{{1.0, 1.0, 0.65}, {2.0, 0.60, 0.30}, {3.0, 0.35, 0.18}, {4.0, 0.25, 0.12}, {6.0, 0.10, 0.06}},
     0.002,
     0.30,
     0,
     true,
     1},
}};

// The harmony of each section, as MIDI note numbers of the bed, lowest first: a walk in D
// minor that turns toward the dominant as the late sections grow denser.
const std::array<std::vector<int>, 9> kChords = {{
    {50, 57, 65},     // D minor
    {46, 53, 62},     // B flat
    {41, 48, 57},     // F
    {48, 55, 64},     // C
    {43, 50, 58},     // G minor
    {45, 52, 61},     // A
    {50, 53, 57, 62}, // D minor
    {46, 53, 57, 62}, // B flat major seventh
    {45, 52, 55, 61}, // A seventh
}};

const std::vector<Partial> kBedPartials = {{1.0, 1.0, 0.0}, {2.0, 0.30, 0.0}, {3.0, 0.12, 0.0}};
constexpr double kBedGain = 0.035;
constexpr double kBedDetune = 1.0015; // two slightly detuned copies make the bed breathe
constexpr double kBedAttack = 0.35;
constexpr double kBedRelease = 0.9;
constexpr double kEdgeFade = 0.06;
constexpr double kPeak = 0.7079; // -3 dBFS
constexpr double kSilent = 1e-4; // -80 dB: a decaying partial ends here
// The strike that starts the notes of a tick: a few milliseconds of noise, as of a hammer or
// a plectrum, so that each mark is heard where it falls even over the ringing of earlier ones.
constexpr double kStrikeLevel = 0.5;
constexpr double kStrikeDecay = 0.005;
constexpr double kStrikeRise = 0.0005;

double midiPitch(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

long toSample(double seconds)
{
    return std::lround(seconds * kSampleRate);
}

// Half a raised cosine from 0 to 1 over `length` samples, so no envelope starts with a step.
double rise(long n, long length)
{
    return n >= length ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * double(n) / double(length));
}

// A sinusoid of the given frequency that decays exponentially, added into the buffer from
// `start` on, by the two-term recurrence of a damped resonator.
void addPartial(Buffer &out, long start, long length, double frequency, double amplitude, double decay, long attack)
{
    const double omega = 2.0 * std::numbers::pi * frequency / kSampleRate;
    if (omega >= std::numbers::pi)
        return; // above the Nyquist frequency it would only alias
    const double damping = decay > 0.0 ? std::exp(-1.0 / (decay * kSampleRate)) : 1.0;
    const double c = 2.0 * damping * std::cos(omega);
    const double d = damping * damping;
    double previous = -std::sin(omega) / damping; // the undamped wave one sample before the start
    double current = 0.0;
    const long end = std::min<long>(start + length, long(out.size()));
    for (long n = start; n < end; ++n) {
        out[n] += amplitude * rise(n - start, attack) * current;
        const double next = c * current - d * previous;
        previous = current;
        current = next;
    }
}

double chordPitch(int section, const Voice &voice, int ordinal)
{
    const std::vector<int> &chord = kChords[section];
    const int size = int(chord.size());
    const int step = voice.arpeggio ? ordinal : voice.tone;
    const int note = chord[step % size] + 12 * (voice.octave + step / size % 2);
    return midiPitch(note);
}

void addStrike(Buffer &out, long start, std::uint32_t seed)
{
    Scatter noise(seed);
    const long rising = toSample(kStrikeRise);
    const long length = toSample(kStrikeDecay * std::log(1.0 / kSilent));
    const long end = std::min<long>(start + length, long(out.size()));
    for (long n = start; n < end; ++n) {
        const double t = double(n - start) / kSampleRate;
        out[n] += kStrikeLevel * rise(n - start, rising) * std::exp(-t / kStrikeDecay) * noise.between(-1.0, 1.0);
    }
}

void addNote(Buffer &out, const Score &score, const Score::Mark &mark)
{
    const Voice &voice = kVoices[mark.voice];
    const double pitch = chordPitch(score.sectionAt(mark.tick), voice, mark.ordinal);
    const long start = toSample(mark.tick * kTickSeconds);
    for (const Partial &p : voice.partials) {
        const long length = toSample(p.decay * std::log(1.0 / kSilent));
        addPartial(out, start, length, pitch * p.ratio, voice.gain * p.amplitude, p.decay, toSample(voice.attack));
    }
}

// A sustained tone that swells in at the section start and dies away after the next one.
void addBedTone(Buffer &out, long start, long end, double pitch)
{
    const long attack = toSample(kBedAttack);
    const long release = toSample(kBedRelease);
    Buffer tone(std::min<long>(end + release, long(out.size())) - start, 0.0);
    for (const Partial &p : kBedPartials) {
        for (double detune : {1.0, kBedDetune})
            addPartial(tone, 0, long(tone.size()), pitch * p.ratio * detune, kBedGain * p.amplitude, 0.0, attack);
    }
    for (long n = 0; n < long(tone.size()); ++n) {
        const long sinceEnd = start + n - end;
        const double fall = sinceEnd < 0 ? 1.0 : 1.0 - rise(sinceEnd, release);
        out[start + n] += tone[n] * fall;
    }
}

void addBed(Buffer &out, const Score &score)
{
    const long cycleEnd = long(out.size());
    for (std::size_t section = 0; section < score.sectionStarts.size(); ++section) {
        const long start = toSample(score.sectionStarts[section] * kTickSeconds);
        const long end = section + 1 < score.sectionStarts.size()
                             ? toSample(score.sectionStarts[section + 1] * kTickSeconds)
                             : cycleEnd;
        for (int note : kChords[section])
            addBedTone(out, start, end, midiPitch(note));
    }
}

// Silence at both ends, so the restart at every wrap does not click.
void fadeEdges(Buffer &out)
{
    const long fade = toSample(kEdgeFade);
    const long size = long(out.size());
    for (long n = 0; n < fade; ++n) {
        const double gain = rise(n, fade);
        out[n] *= gain;
        out[size - 1 - n] *= gain;
    }
}

std::vector<std::int16_t> toPcm16(const Buffer &mix)
{
    double peak = 0.0;
    for (double v : mix)
        peak = std::max(peak, std::fabs(v));
    const double scale = peak > 0.0 ? kPeak * 32767.0 / peak : 0.0;
    std::vector<std::int16_t> pcm(mix.size());
    std::transform(mix.begin(), mix.end(), pcm.begin(),
                   [scale](double v) { return static_cast<std::int16_t>(std::lround(v * scale)); });
    return pcm;
}

} // namespace

std::vector<std::int16_t> synthesiseRecording(const Score &score)
{
    Buffer mix(toSample(kCycleMilliseconds / 1000.0), 0.0);
    addBed(mix, score);
    int struck = -1;
    for (const Score::Mark &mark : score.marks) {
        // One strike per tick: the marks that share a tick sound as one chord.
        if (mark.tick != struck)
            addStrike(mix, toSample(mark.tick * kTickSeconds), std::uint32_t(mark.tick + 1));
        struck = mark.tick;
        addNote(mix, score, mark);
    }
    fadeEdges(mix);
    return toPcm16(mix);
}

std::vector<std::int16_t> silence()
{
    return std::vector<std::int16_t>(kSampleRate / 10, 0);
}

} // namespace orvane::assets
