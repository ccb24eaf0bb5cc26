/*
 * Reads an Adobe swatch exchange file held in memory into a table of Lab colours. readAse checks
 * the header, then walks the blocks one after another, giving each body its own Cursor that ends
 * where the block's length says. Lab colours become rows, RGB, CMYK and Gray ones are only counted
 * for a finding, and groups are checked for pairing but leave nothing in the table. The first
 * thing that does not fit throws AseReadError with the byte offset it concerns, so no partial
 * table is returned.
 */
#include "core/read/ase.h"
#include "core/text/encoding.h"

#include "core/text/numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pigmora {

namespace {

constexpr std::string_view kSignature = "ASEF";
constexpr std::uint16_t kColourBlock = 0x0001;
constexpr std::uint16_t kGroupStart = 0xC001;
constexpr std::uint16_t kGroupEnd = 0xC002;
constexpr std::uint16_t kLastColourType = 2; // 0 global, 1 spot, 2 normal

// The tag is compared with the four bytes of the file as they stand, so its padding blank is part
// of it; components is the number of 32-bit floats that follow.
struct Model {
    std::string_view tag;
    std::size_t components;
};
constexpr Model kLab{"LAB ", 3};
// In the order the passed-over finding names them.
constexpr std::array<Model, 3> kDeviceModels = {{{"RGB ", 3}, {"CMYK", 4}, {"Gray", 1}}};

std::string hex(std::uint32_t value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    // Starts at the highest digit asked for, which keeps leading zeros: value 1 with 4 digits
    // shifts by 12, 8, 4 and 0 and gives 0x0001.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        text += kDigits[(value >> shift) & 0xF];
    return text;
}

// A model tag as text when it is printable, else as its bytes.
std::string shownTag(std::string_view tag)
{
    if (std::all_of(tag.begin(), tag.end(), [](char c) { return c >= ' ' && c <= '~'; }))
        return "\"" + std::string(tag) + "\"";
    // Holds the four bytes of a tag and no more. The cast to an unsigned byte keeps a byte of 0x80
    // or above from spreading its sign over the earlier ones.
    std::uint32_t bytes = 0;
    for (const char c : tag)
        bytes = (bytes << 8) | std::uint8_t(c);
    return hex(bytes, int(tag.size()) * 2);
}

std::string trimmedTag(std::string_view tag)
{
    while (!tag.empty() && tag.back() == ' ')
        tag.remove_suffix(1);
    return std::string(tag);
}

void appendUtf8(std::string &text, std::uint32_t codePoint)
{
    // The lead byte tells how many bytes follow, each of which carries six bits: U+00E9 becomes C3
    // A9. Surrogates are not checked here; name() joins or refuses them before it calls this.
    if (codePoint < 0x80) {
        text += char(codePoint);
    } else if (codePoint < 0x800) {
        text += char(0xC0 | (codePoint >> 6));
        text += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += char(0xE0 | (codePoint >> 12));
        text += char(0x80 | ((codePoint >> 6) & 0x3F));
        text += char(0x80 | (codePoint & 0x3F));
    } else {
        text += char(0xF0 | (codePoint >> 18));
        text += char(0x80 | ((codePoint >> 12) & 0x3F));
        text += char(0x80 | ((codePoint >> 6) & 0x3F));
        text += char(0x80 | (codePoint & 0x3F));
    }
}

// Reads big-endian fields up to a limit it never passes: the end of the
// file, or of the block whose length the file gave.
class Cursor {
public:
    // Needs at to be no greater than end, as take() subtracts the two unsigned. limit is the
    // wording that ends the error message, such as "the file".
    Cursor(std::string_view bytes, std::size_t at, std::size_t end, std::string limit)
        : bytes_(bytes), at_(at), end_(end), limit_(std::move(limit))
    {
    }

    std::size_t at() const { return at_; }

    std::string_view take(std::size_t count, std::string_view what)
    {
        // Compared with what is left rather than by adding count to at_, which could overflow. On
        // failure the position stays, so the error points at the start of the field.
        if (count > end_ - at_)
            throw AseReadError(std::int64_t(at_), std::string(what) + " runs past the end of " + limit_);
        const std::string_view taken = bytes_.substr(at_, count);
        at_ += count;
        return taken;
    }

    std::uint32_t number(std::size_t size, std::string_view what)
    {
        // Big-endian: each byte moves the earlier ones up by eight bits, so 01 02 gives 0x0102. A
        // size above 4 would push the first bytes out.
        std::uint32_t value = 0;
        for (const char byte : take(size, what))
            value = (value << 8) | std::uint8_t(byte);
        return value;
    }
    std::uint16_t u16(std::string_view what) { return std::uint16_t(number(2, what)); }
    std::uint32_t u32(std::string_view what) { return number(4, what); }

    float f32(std::string_view what)
    {
        const std::uint32_t bits = u32(what);
        float value = 0;
        static_assert(sizeof value == sizeof bits);
        // Copies the bits instead of converting the number: the bytes 3F 00 00 00 are the float
        // 0.5, not the integer they also spell.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // A UTF-16BE name whose count includes its closing NUL, as UTF-8 with
    // each TAB, CR or LF made a blank (it becomes a colour-table field).
    std::string name()
    {
        const std::size_t countAt = at_;
        const std::uint16_t count = u16("the name's length");
        // Must come before the look at the last unit below, where count - 1 would be an index of
        // -1.
        if (count == 0)
            throw AseReadError(std::int64_t(countAt), "the name's length is 0: a name ends in a NUL, so its length "
                                                      "is at least 1");
        const std::size_t unitsAt = at_;
        const std::string_view units = take(std::size_t(count) * 2, "the name of " + std::to_string(count)
                                                                        + " UTF-16 units");
        const auto unit = [&](std::size_t i) {
            return std::uint16_t((std::uint8_t(units[2 * i]) << 8) | std::uint8_t(units[2 * i + 1]));
        };
        // Turns a unit's index into its byte offset in the file, so that an error names the exact
        // unit.
        const auto offset = [&](std::size_t i) { return std::int64_t(unitsAt + 2 * i); };
        if (unit(count - 1) != 0)
            throw AseReadError(offset(count - 1), "the name does not end in a NUL where its length says");
        std::string text;
        // Stops before the closing NUL, which was checked above and does not belong to the text.
        for (std::size_t i = 0; i + 1 < count; ++i) {
            const std::uint16_t u = unit(i);
            if (u == 0)
                throw AseReadError(offset(i), "the name holds a NUL before its end");
            // The low half of a valid pair is stepped over together with its high half, so one met
            // here stands alone.
            if (u >= 0xDC00 && u <= 0xDFFF)
                throw AseReadError(offset(i), "the name holds an unpaired UTF-16 surrogate " + hex(u, 4));
            if (u >= 0xD800 && u <= 0xDBFF) {
                // A high half that is the last unit before the closing NUL gets 0 as its partner,
                // which fails the range test like any other wrong unit.
                const std::uint16_t low = i + 2 < count ? unit(i + 1) : 0;
                if (low < 0xDC00 || low > 0xDFFF)
                    throw AseReadError(offset(i), "the name holds an unpaired UTF-16 surrogate " + hex(u, 4));
                // Each half gives ten bits: D83D DE00 is 0x10000 + (0x3D << 10) + 0x200, which is
                // U+1F600.
                appendUtf8(text, 0x10000 + ((std::uint32_t(u - 0xD800) << 10) | std::uint32_t(low - 0xDC00)));
                ++i;
                continue;
            }
            appendUtf8(text, u == '\t' || u == '\r' || u == '\n' ? ' ' : u);
        }
        return text;
    }

private:
    std::string_view bytes_;
    std::size_t at_;
    std::size_t end_;
    std::string limit_;
};

// "4 RGB, 1 CMYK and 1 Gray colours passed over: ..."
std::string passedOver(const std::array<std::size_t, kDeviceModels.size()> &counts)
{
    std::vector<std::string> parts;
    std::size_t total = 0;
    for (std::size_t m = 0; m < counts.size(); ++m)
        if (counts[m] > 0) {
            parts.push_back(std::to_string(counts[m]) + " " + trimmedTag(kDeviceModels[m].tag));
            total += counts[m];
        }
    std::string text;
    // Commas between the parts and "and" before the last: counts of 4, 0 and 1 read "4 RGB and 1
    // Gray", as a model with no colours has no part.
    for (std::size_t p = 0; p < parts.size(); ++p)
        text += (p == 0 ? "" : p + 1 == parts.size() ? " and " : ", ") + parts[p];
    return text + (total == 1 ? " colour" : " colours") + " passed over: only Lab colours can be converted";
}

} // namespace

bool isAseFile(std::string_view bytes)
{
    // substr stops at the end of the bytes, so a file shorter than the signature, even an empty
    // one, gives false.
    return bytes.substr(0, kSignature.size()) == kSignature;
}

// A file without Lab colours is no error here: it gives a table without rows, with a finding if
// device colours were passed over.
ImportedTable readAse(std::string_view bytes)
{
    if (!isAseFile(bytes))
        throw AseReadError(0, "the file does not begin with ASEF: it is no swatch exchange file");
    Cursor header(bytes, kSignature.size(), bytes.size(), "the file");
    const std::size_t versionAt = header.at();
    const std::uint16_t major = header.u16("the version");
    const std::uint16_t minor = header.u16("the version");
    if (major != 1)
        throw AseReadError(std::int64_t(versionAt), "version " + std::to_string(major) + "." + std::to_string(minor)
                                                        + ": only version 1 swatch files are known");
    const std::uint32_t announced = header.u32("the block count");

    ImportedTable table;
    std::array<std::size_t, kDeviceModels.size()> deviceColours{};
    std::uint32_t blocks = 0;
    std::vector<std::size_t> openGroups; // where each starts
    std::size_t at = header.at();
    while (at < bytes.size()) {
        // Tested before a block is read, so bytes after the last announced block are refused
        // whatever they hold, also when the header announces 0 blocks.
        if (blocks == announced)
            throw AseReadError(std::int64_t(at), std::to_string(bytes.size() - at) + " bytes follow the "
                                                     + std::to_string(announced)
                                                     + (announced == 1 ? " block" : " blocks")
                                                     + " the header announces");
        Cursor block(bytes, at, bytes.size(), "the file");
        const std::uint16_t type = block.u16("the block's type");
        const std::size_t lengthAt = block.at();
        const std::uint32_t length = block.u32("the block's length");
        // The length comes from the file, so it is held against the bytes left before end is
        // worked out from it.
        if (length > bytes.size() - block.at())
            throw AseReadError(std::int64_t(lengthAt), "the block's length " + std::to_string(length)
                                                           + " runs past the end of the file ("
                                                           + std::to_string(bytes.size()) + " bytes)");
        // The length counts neither the type nor itself: a block at offset 12 with length 40 has
        // its body from 18 to 58.
        const std::size_t end = block.at() + length;
        // Bounded by the block, not the file, so a wrong name length cannot read on into the next
        // block.
        Cursor body(bytes, block.at(), end, "its block, which ends at byte offset " + std::to_string(end));
        switch (type) {
        case kColourBlock: {
            std::string name = body.name();
            const std::size_t modelAt = body.at();
            const std::string_view tag = body.take(4, "the colour model");
            // One past the last model means no device model; after the check below, that leaves
            // Lab.
            std::size_t device = kDeviceModels.size();
            for (std::size_t m = 0; m < kDeviceModels.size(); ++m)
                if (tag == kDeviceModels[m].tag)
                    device = m;
            if (tag != kLab.tag && device == kDeviceModels.size())
                throw AseReadError(std::int64_t(modelAt),
                                   "colour model " + shownTag(tag) + " is none of LAB, RGB, CMYK and Gray");
            const std::size_t components = device < kDeviceModels.size() ? kDeviceModels[device].components
                                                                          : kLab.components;
            // Four places are enough for CMYK, the model with the most components.
            std::array<float, 4> values{};
            const std::size_t valuesAt = body.at();
            for (std::size_t c = 0; c < components; ++c)
                values[c] = body.f32("value " + std::to_string(c + 1) + " of the colour");
            const std::size_t typeAt = body.at();
            const std::uint16_t colourType = body.u16("the colour's type");
            if (colourType > kLastColourType)
                throw AseReadError(std::int64_t(typeAt), "colour type " + std::to_string(colourType)
                                                             + " is none of global (0), spot (1) and normal (2)");
            // A device colour is counted only after its name, values and type have been read, so a
            // damaged one still stops the reading. Its values are not tested for being finite, as
            // they are not used.
            if (device < kDeviceModels.size()) {
                ++deviceColours[device];
                break;
            }
            // Infinity and NaN fit in the four bytes of a float but cannot stand in a colour
            // table.
            for (std::size_t c = 0; c < components; ++c)
                if (!std::isfinite(values[c]))
                    throw AseReadError(std::int64_t(valuesAt + 4 * c),
                                       "value " + std::to_string(c + 1) + " of the colour is not a finite number");
            ImportedRow row;
            row.name = std::move(name);
            // L is stored as a fraction and the table wants it out of 100, so 0.5 becomes 50; a
            // and b are taken as they are. The product is made in double, so it is not rounded to
            // a float first.
            row.L = twoDecimals(double(values[0]) * 100);
            row.a = twoDecimals(values[1]);
            row.b = twoDecimals(values[2]);
            // The start of the whole block, its type field, not of the name or the values.
            row.byteOffset = std::int64_t(at);
            table.rows.push_back(std::move(row));
            break;
        }
        case kGroupStart:
            (void)body.name();
            // A stack, so groups may nest; each group end closes the group opened last.
            openGroups.push_back(at);
            break;
        case kGroupEnd:
            if (openGroups.empty())
                throw AseReadError(std::int64_t(at), "a group end without a group start");
            openGroups.pop_back();
            break;
        default:
            throw AseReadError(std::int64_t(at), "block type " + hex(type, 4)
                                                     + " is none of colour (0x0001), group start (0xC001) and "
                                                       "group end (0xC002)");
        }
        ++blocks;
        // Goes on from the announced length, so bytes of a body that were not read are stepped
        // over. A block takes at least the 6 bytes of its type and length, so the loop moves
        // forward each time.
        at = end;
    }
    if (blocks < announced)
        throw AseReadError(std::int64_t(at), "the file ends after " + std::to_string(blocks) + " of the "
                                                 + std::to_string(announced) + " blocks its header announces");
    // With several groups left open, the one named is the one opened last.
    if (!openGroups.empty())
        throw AseReadError(std::int64_t(openGroups.back()), "the group that starts here has no group end");
    if (deviceColours != decltype(deviceColours){})
        table.findings.push_back({0, passedOver(deviceColours)});
    return table;
}

} // namespace pigmora
