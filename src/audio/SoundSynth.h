#pragma once

#include <QtGlobal>

#include <vector>

// The five sound effects, made from formulas rather than files: short square-wave and
// noise bursts, one channel at 22050 samples a second. Every function is pure and gives
// the same samples on every run and machine.
namespace soundsynth {

inline constexpr int kSampleRate = 22050;

// A 64-bit linear congruential noise source; each draw lies in [0, 1).
class Noise final {
public:
    explicit Noise(quint64 seed) : m_state(seed) { }
    float next();

private:
    quint64 m_state;
};

std::vector<float> synthesizeHit();
std::vector<float> synthesizeMiss();
std::vector<float> synthesizeBlock();
std::vector<float> synthesizeThud();
std::vector<float> synthesizeLevelUp();

} // namespace soundsynth
