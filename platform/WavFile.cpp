/*
 * Writes samples as a WAV file and works out how long such a file plays. WriteWav builds header
 * and samples in one string and writes it in one go. WavSeconds walks the chunks, keeps the byte
 * rate from the format chunk and divides the data chunk's stated size by it, without reading the
 * samples.
 */
#include "platform/WavFile.h"

#include <cstring>
#include <fstream>

namespace dn {
namespace {

void Put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

std::uint32_t ReadLe32(const char* p) {
    // Each byte goes through uint8_t first, because a signed char of 0x80 or more would otherwise
    // set all the higher bits.
    return std::uint32_t(std::uint8_t(p[0])) | std::uint32_t(std::uint8_t(p[1])) << 8 |
           std::uint32_t(std::uint8_t(p[2])) << 16 | std::uint32_t(std::uint8_t(p[3])) << 24;
}

}  // namespace

bool WriteWav(const std::string& path, int sampleRate, const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data
    // header, then the samples.
    Put32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    Put32(bytes, 16);        // PCM format chunk size
    Put16(bytes, 1);         // PCM
    Put16(bytes, 1);         // mono
    Put32(bytes, rate);      // frames per second
    Put32(bytes, rate * 2);  // bytes per second
    Put16(bytes, 2);         // bytes per frame
    Put16(bytes, 16);        // bits per sample
    bytes += "data";
    Put32(bytes, dataBytes);
    for (const std::int16_t v : samples) Put16(bytes, static_cast<std::uint16_t>(v));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

float WavSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[12];
    if (!in.read(header, 12) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return 0.f;
    std::uint32_t byteRate = 0;
    char chunk[8];
    while (in.read(chunk, 8)) {
        const std::uint32_t size = ReadLe32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            char fmt[16];
            if (!in.read(fmt, 16)) return 0.f;
            byteRate = ReadLe32(fmt + 8);
            // Skips what is left of a longer format chunk plus the padding byte after an odd size:
            // a size of 18 skips 2.
            in.seekg(std::streamoff(size - 16 + (size & 1u)), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // At 88,200 bytes per second, 44,100 bytes of data last 0.5 seconds.
            return byteRate > 0 ? float(double(size) / byteRate) : 0.f;
        } else {
            in.seekg(std::streamoff(size + (size & 1u)), std::ios::cur);
        }
    }
    return 0.f;
}

}  // namespace dn
