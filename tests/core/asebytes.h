#pragma once
// Swatch exchange files built byte by byte, for the tests of the reader and
// of the one entry that reads every kind.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace pigmora::test::asebytes {

// Big-endian pieces of a swatch exchange file.
inline std::string be16(std::uint16_t v)
{
    return {char(v >> 8), char(v & 0xFF)};
}

inline std::string be32(std::uint32_t v)
{
    return be16(std::uint16_t(v >> 16)) + be16(std::uint16_t(v & 0xFFFF));
}

inline std::string f32(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return be32(bits);
}

// The count, the UTF-16BE units, the closing NUL.
inline std::string name(const std::u16string &units)
{
    std::string bytes = be16(std::uint16_t(units.size() + 1));
    for (char16_t u : units)
        bytes += be16(u);
    return bytes + be16(0);
}

inline std::string block(std::uint16_t type, const std::string &body)
{
    return be16(type) + be32(std::uint32_t(body.size())) + body;
}

inline std::string colour(const std::u16string &units, const std::string &model, const std::vector<float> &values,
                          std::uint16_t type = 1, const std::string &extra = "")
{
    std::string body = name(units) + model;
    for (float v : values)
        body += f32(v);
    return block(0x0001, body + be16(type) + extra);
}

inline std::string groupStart(const std::u16string &units)
{
    return block(0xC001, name(units));
}

inline const std::string kGroupEnd = block(0xC002, "");

inline std::string ase(const std::vector<std::string> &blocks, std::optional<std::uint32_t> announced = std::nullopt)
{
    std::string bytes = "ASEF" + be16(1) + be16(0) + be32(announced.value_or(std::uint32_t(blocks.size())));
    for (const std::string &b : blocks)
        bytes += b;
    return bytes;
}

} // namespace pigmora::test::asebytes
