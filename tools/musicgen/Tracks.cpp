#include "Tracks.h"

#include "Synth.h"

#include <array>

namespace tracks {

namespace {

using synth::Envelope;
using synth::LoopBuffer;
using synth::Partial;
using synth::Vibrato;

// A note of a score: when it starts and how long it lasts, in beats.
struct Note {
    double beat;
    double beats;
    int midi;
};

struct Instrument {
    std::vector<Partial> partials;
    Envelope envelope;
    Vibrato vibrato;
    double gain;
};

void play(LoopBuffer& loop, double secondsPerBeat, const Instrument& instrument, const std::vector<Note>& notes,
          double legato = 1.0)
{
    for (const Note& note : notes) {
        const auto sound = synth::tone(loop.sampleRate(), synth::noteFrequency(note.midi), note.beats * secondsPerBeat * legato,
                                       instrument.partials, instrument.envelope, instrument.vibrato);
        loop.add(note.beat * secondsPerBeat, sound, instrument.gain);
    }
}

// Town: a waltz in G major, eight bars of three beats at 144 beats a minute.
constexpr double kTownBeat = 60.0 / 144;
constexpr int kTownBars = 8;

const Instrument kFlute {{{1, 1, 0}, {2, 0.35, 1.5}, {3, 0.2, 2.5}, {4, 0.08, 3}}, {0.02, 0.2, 0.7, 0.15}, {5.5, 0.005, 0.25}, 0.32};
const Instrument kHarp {{{1, 1, 3}, {2, 0.5, 5}, {3, 0.25, 8}, {5, 0.1, 12}}, {0.005, 0.05, 1, 0.1}, {}, 0.12};
const Instrument kTownBass {{{1, 1, 1.2}, {2, 0.4, 2}, {3, 0.15, 3}}, {0.008, 0.1, 0.9, 0.12}, {}, 0.4};

struct Bar {
    int bass;
    std::array<int, 3> chord;
};

void townAccompaniment(LoopBuffer& loop)
{
    const std::array<Bar, kTownBars> bars {{
        {43, {55, 59, 62}}, // G
        {48, {55, 60, 64}}, // C
        {50, {54, 57, 62}}, // D
        {43, {55, 59, 62}}, // G
        {40, {55, 59, 64}}, // Em
        {48, {55, 60, 64}}, // C
        {50, {54, 57, 60}}, // D7
        {43, {55, 59, 62}}, // G
    }};
    std::vector<Note> bass;
    std::vector<Note> harp;
    for (int b = 0; b < kTownBars; ++b) {
        const double start = b * 3.0;
        bass.push_back({start, 0.9, bars[size_t(b)].bass});
        // Oom-pah-pah: the chord on the second and third beats.
        for (const double beat : {1.0, 2.0}) {
            for (const int midi : bars[size_t(b)].chord)
                harp.push_back({start + beat, 0.8, midi});
        }
        for (const double beat : {1.0, 2.0})
            loop.add((start + beat) * kTownBeat, synth::tick(loop.sampleRate(), 0.05, quint64(b * 3 + int(beat))), 0.05);
    }
    play(loop, kTownBeat, kTownBass, bass);
    play(loop, kTownBeat, kHarp, harp);
}

// Dungeon: a slow lament in D minor, four bars of four beats at 72 beats a minute.
constexpr double kDungeonBeat = 60.0 / 72;
constexpr int kDungeonBars = 4;

const Instrument kBell {{{1, 1, 1.5}, {2.76, 0.4, 3}, {5.4, 0.2, 5}, {8.9, 0.08, 8}}, {0.004, 0.1, 1, 0.6}, {}, 0.14};
const Instrument kDrone {{{1, 1, 0}, {2, 0.5, 0}, {3, 0.2, 0}}, {0.8, 0.01, 1, 1.2}, {}, 0.22};
const Instrument kGhost {{{1, 1, 0}, {2, 0.15, 0}}, {0.4, 0.3, 0.8, 0.8}, {4.5, 0.008, 0.6}, 0.2};

void dungeonArpeggio(LoopBuffer& loop)
{
    // Each bar's chord as root, third, fifth and octave: Dm, Bb, Gm, A (falling, then
    // the major dominant pulls back to the start).
    const std::array<std::array<int, 4>, kDungeonBars> chords {{
        {50, 53, 57, 62},
        {46, 50, 53, 58},
        {43, 46, 50, 55},
        {45, 49, 52, 57},
    }};
    constexpr std::array kPattern {0, 1, 2, 3, 2, 1, 2, 1};
    std::vector<Note> bells;
    std::vector<Note> drone;
    for (int b = 0; b < kDungeonBars; ++b) {
        const auto& chord = chords[size_t(b)];
        for (size_t step = 0; step < kPattern.size(); ++step)
            bells.push_back({b * 4.0 + double(step) * 0.5, 0.42, chord[size_t(kPattern[step])]});
        drone.push_back({b * 4.0, 4.0, chord[0] - 12});
    }
    play(loop, kDungeonBeat, kBell, bells);
    play(loop, kDungeonBeat, kDrone, drone);
}

} // namespace

std::vector<float> composeTown()
{
    LoopBuffer loop(kSampleRate, kTownBars * 3 * kTownBeat);
    const std::vector<Note> melody {
        {0, 1, 67},  {1, 1, 71},    {2, 1, 74},    // G B D
        {3, 2, 76},  {5, 1, 72},                   // E C
        {6, 1.5, 74}, {7.5, 0.5, 72}, {8, 1, 69},  // D C A
        {9, 2.5, 71},                              // B
        {12, 1, 71}, {13, 1, 76},   {14, 1, 79},   // B E G
        {15, 1, 79}, {16, 1, 76},   {17, 1, 72},   // G E C
        {18, 1, 69}, {19, 1, 72},   {20, 1, 78},   // A C F#
        {21, 1, 79}, {22, 1, 74},   {23, 1, 71},   // G D B, falling into the first G
    };
    play(loop, kTownBeat, kFlute, melody, 0.92);
    townAccompaniment(loop);
    loop.echo(0.75 * kTownBeat, 0.25, 3);
    return loop.normalized(0.8);
}

std::vector<float> composeDungeon()
{
    LoopBuffer loop(kSampleRate, kDungeonBars * 4 * kDungeonBeat);
    const std::vector<Note> melody {
        {0, 4, 69},                 // A
        {4, 2, 70},  {6, 2, 69},    // Bb A
        {8, 3, 67},  {11, 1, 65},   // G F
        {12, 2, 64}, {14, 2, 73},   // E C#, leaning back into the A
    };
    play(loop, kDungeonBeat, kGhost, melody, 0.95);
    dungeonArpeggio(loop);
    // A drip now and then in the dark.
    loop.add(6.5 * kDungeonBeat, synth::tick(kSampleRate, 0.04, 7), 0.06);
    loop.add(15.75 * kDungeonBeat, synth::tick(kSampleRate, 0.04, 11), 0.05);
    loop.echo(0.75 * kDungeonBeat, 0.4, 4);
    return loop.normalized(0.75);
}

} // namespace tracks
