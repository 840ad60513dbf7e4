#pragma once
// The one WAV format the game writes and measures: 16-bit mono PCM in a RIFF/WAVE file.
#include <cstdint>
#include <string>
#include <vector>

namespace dn {

// Writes `samples` at `sampleRate` as 16-bit mono PCM, replacing the file. False when it cannot be written.
bool WriteWav(const std::string& path, int sampleRate, const std::vector<std::int16_t>& samples);

// Seconds of sound in a RIFF/WAVE file: its data chunk over the format's byte rate. 0 when the file is
// missing or is not a RIFF/WAVE file with a format chunk before its data.
float WavSeconds(const std::string& path);

}  // namespace dn
