#pragma once

#include <vector>

// The client's two music loops, composed here as notes and rendered with the tool's
// instruments: a bright waltz for towns and the open country, a slow minor piece for
// dark places. Each is one seamless loop at kSampleRate.
namespace tracks {

inline constexpr int kSampleRate = 11025;

std::vector<float> composeTown();
std::vector<float> composeDungeon();

} // namespace tracks
