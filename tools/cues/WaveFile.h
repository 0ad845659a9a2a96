#pragma once

// Writes RIFF WAVE files from 16-bit sample values. Header-only and free of Qt so that the cue
// generator and the sound tests share it.

#include <bit>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace virel::wave {

enum class Encoding { U8, S16, S24, S32, F32 };

struct Format {
    int rate = 44100;
    int channels = 1;
    Encoding encoding = Encoding::S16;
};

inline int BytesPerSample(Encoding e)
{
    switch (e) {
    case Encoding::U8: return 1;
    case Encoding::S16: return 2;
    case Encoding::S24: return 3;
    case Encoding::S32:
    case Encoding::F32: return 4;
    }
    return 2;
}

namespace detail {

inline void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

} // namespace detail

// The whole file image. `samples` are interleaved frames; wider encodings carry the 16-bit value
// in their top bits, so every encoding stands for exactly the same signal.
inline std::vector<std::uint8_t> Encode(const std::vector<std::int16_t>& samples, Format f = {})
{
    using detail::Put;
    using detail::PutTag;
    const int width = BytesPerSample(f.encoding);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * width);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    Put(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put(out, 16, 4);
    Put(out, f.encoding == Encoding::F32 ? 3 : 1, 2); // IEEE float : PCM
    Put(out, static_cast<std::uint32_t>(f.channels), 2);
    Put(out, static_cast<std::uint32_t>(f.rate), 4);
    Put(out, static_cast<std::uint32_t>(f.rate * f.channels * width), 4);
    Put(out, static_cast<std::uint32_t>(f.channels * width), 2);
    Put(out, static_cast<std::uint32_t>(8 * width), 2);
    PutTag(out, "data");
    Put(out, dataBytes, 4);
    for (const std::int16_t s : samples) {
        const auto u = static_cast<std::uint16_t>(s);
        switch (f.encoding) {
        case Encoding::U8: Put(out, static_cast<std::uint8_t>((u >> 8) ^ 0x80), 1); break;
        case Encoding::S16: Put(out, u, 2); break;
        case Encoding::S24: Put(out, std::uint32_t(u) << 8, 3); break;
        case Encoding::S32: Put(out, std::uint32_t(u) << 16, 4); break;
        case Encoding::F32: {
            Put(out, std::bit_cast<std::uint32_t>(static_cast<float>(s) / 32768.0f), 4);
            break;
        }
        }
    }
    return out;
}

inline bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace virel::wave
