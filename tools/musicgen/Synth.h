#pragma once

#include <QtGlobal>

#include <vector>

// The music tool's instruments and its loop buffer. Everything is computed from the
// arguments alone, so a track renders to the same samples on every run.
namespace synth {

// Frequency of a MIDI note number (69 is A4 at 440 Hz).
double noteFrequency(int midiNote);

// One partial of an additive tone: a multiple of the fundamental, its loudness and how
// fast it dies away (per second; 0 keeps it for the whole note).
struct Partial {
    double ratio;
    double amplitude;
    double decay;
};

// Attack, decay to a sustain level, hold to the note's end, then release.
struct Envelope {
    double attack;
    double decay;
    double sustain;
    double release;
};

struct Vibrato {
    double rate = 0;  // Hz
    double depth = 0; // fraction of the frequency
    double delay = 0; // seconds before it is fully there
};

// A note of `seconds` plus its release: partials above the rate's limit are left out.
std::vector<float> tone(int sampleRate, double frequency, double seconds, const std::vector<Partial>& partials,
                        const Envelope& envelope, const Vibrato& vibrato = {});
// A short burst of high noise, for the lightest of percussion.
std::vector<float> tick(int sampleRate, double seconds, quint64 seed);

// A loop of fixed length: a sound added near its end runs on into its beginning, so the
// loop joins without a seam.
class LoopBuffer final {
public:
    LoopBuffer(int sampleRate, double seconds);

    int sampleRate() const { return m_rate; }
    double seconds() const { return double(m_samples.size()) / m_rate; }

    void add(double atSeconds, const std::vector<float>& sound, double gain);
    // Repeats of the whole loop, each `delaySeconds` later and `feedback` times softer.
    void echo(double delaySeconds, double feedback, int repeats);
    // The loop scaled so that its loudest sample is at `peak`.
    std::vector<float> normalized(double peak) const;

private:
    int m_rate;
    std::vector<double> m_samples;
};

} // namespace synth
