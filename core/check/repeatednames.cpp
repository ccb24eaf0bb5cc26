#include "core/check/repeatednames.h"
#include "core/text/casefold.h"

#include <algorithm>
#include <cstring>

namespace pigmora {

namespace {

// The key of a repeated-name search, written into a buffer that is reused,
// so a million names cost no million strings.
void foldName(std::string_view name, std::string &key)
{
    name = trimBlanks(name);
    key.resize(name.size());
    char *out = key.data();
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            key.clear();
            appendCaseFoldedBmp(name, key);
            return;
        }
        *out++ = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    }
}

// Lower-cases the ASCII letters of eight ASCII bytes at once.
std::uint64_t asciiLower(std::uint64_t word)
{
    const std::uint64_t fromA = word + 0x3F3F3F3F3F3F3F3FULL; // high bit set from 'A' on
    const std::uint64_t pastZ = word + 0x2525252525252525ULL; // high bit set past 'Z'
    return word | ((fromA & ~pastZ & 0x8080808080808080ULL) >> 2);
}

// The last n < 8 bytes of a key as one word, the first byte lowest, the
// rest zero. Read with loads of a fixed size: a copy of n bytes into a word
// on the stack costs a stall on reading the word back, a third of the hash's
// time on a million names.
std::uint64_t tailBytes(const char *p, std::size_t n)
{
    if (n >= 4) {
        std::uint32_t low;
        std::uint32_t high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        return std::uint64_t(low) | std::uint64_t(high) << ((n - 4) * 8);
    }
    if (n == 0)
        return 0;
    const auto byte = [p](std::size_t i) { return std::uint64_t(static_cast<unsigned char>(p[i])) << (i * 8); };
    return byte(0) | byte(n / 2) | byte(n - 1);
}

// A hash of 32 bits of a key's bytes, lower-cased first when `lower`;
// equal hashes are only a reason to compare the names.
template <bool lower>
std::uint32_t hashBytes(std::string_view key)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ key.size();
    std::size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, key.data() + i, 8);
        h = (h ^ (lower ? asciiLower(word) : word)) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 31;
    }
    const std::uint64_t tail = tailBytes(key.data() + i, key.size() - i);
    h = (h ^ (lower ? asciiLower(tail) : tail)) * 0x94D049BB133111EBULL;
    h ^= h >> 29;
    return std::uint32_t(h ^ (h >> 32));
}

bool isAscii(std::string_view text)
{
    unsigned char any = 0;
    for (const char c : text)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

void prefetch(const void *address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// How far ahead the bits of names are asked for.
constexpr std::size_t kAhead = 16;

} // namespace

// Names compare as a person reads them: letter case and surrounding blanks ignored.
std::string nameKey(std::string_view name)
{
    std::string key;
    appendCaseFolded(trimBlanks(name), key);
    return key;
}

// The hash of the name's key (see foldName); an ASCII name, nearly every
// one, is lower-cased as it is hashed. knownAscii spares a pass over it.
void RepeatedNames::remember(std::string_view name, bool knownAscii)
{
    name = trimBlanks(name);
    if (knownAscii || isAscii(name)) {
        hashes_.push_back(hashBytes<true>(name));
        return;
    }
    foldName(name, key_);
    hashes_.push_back(hashBytes<false>(key_));
}

// Bits of the hashes that more than one name has. A name whose bit is
// already set may repeat an earlier one; most find their bit clear and are
// never looked at again. The bits lie all over memory: each is asked for
// well before it is needed.
std::vector<std::uint64_t> RepeatedNames::collidedBits(std::int64_t tableRows)
{
    // About sixteen bits a row: few names land on a bit already set.
    int bits = 16;
    while (bits < 32 && (std::uint64_t(1) << bits) < std::uint64_t(tableRows) * 16)
        ++bits;
    bitShift_ = 32 - bits;
    seen_.assign(std::size_t(1) << (bits > 6 ? bits - 6 : 0), 0);
    std::vector<std::uint64_t> collided;
    for (std::size_t i = 0; i < hashes_.size(); ++i) {
        if (i + kAhead < hashes_.size())
            prefetch(&seen_[std::size_t(bitOf(hashes_[i + kAhead]) >> 6)]);
        const std::uint64_t bit = bitOf(hashes_[i]);
        std::uint64_t &word = seen_[std::size_t(bit >> 6)];
        const std::uint64_t mask = std::uint64_t(1) << (bit & 63);
        if (word & mask)
            collided.push_back(bit);
        word |= mask;
    }
    return collided;
}

// Rows whose names came before, in row order. One hash and two bits a
// name find the few that may repeat; only those are compared, and a name
// is read again from its row only when two hashes meet.
std::vector<Finding> RepeatedNames::find(const LineList &table_, const TableOrigin &origin_, const NameRule &names_)
{
    std::vector<Finding> found;
    const std::vector<std::uint64_t> collided = collidedBits(table_.count());
    if (collided.empty())
        return found;
    std::fill(seen_.begin(), seen_.end(), 0);
    for (const std::uint64_t bit : collided)
        seen_[std::size_t(bit >> 6)] |= std::uint64_t(1) << (bit & 63);
    // Hash above row: equal hashes meet when sorted, each group in row order.
    std::vector<std::uint64_t> candidates;
    std::size_t named = 0;
    const ConvertedRowTest converted(table_, names_);
    for (std::int64_t row = 1; row < table_.count(); ++row) {
        if (!converted(row, table_[row]))
            continue;
        if (named + kAhead < hashes_.size())
            prefetch(&seen_[std::size_t(bitOf(hashes_[named + kAhead]) >> 6)]);
        const std::uint32_t hash = hashes_[named++];
        const std::uint64_t bit = bitOf(hash);
        if (seen_[std::size_t(bit >> 6)] & (std::uint64_t(1) << (bit & 63)))
            candidates.push_back(std::uint64_t(hash) << 32 | std::uint64_t(row));
    }
    std::sort(candidates.begin(), candidates.end());

    WordList words;
    std::string otherKey;
    std::string name_; // a quoted name's text
    const auto hashOf = [](std::uint64_t n) { return n >> 32; };
    const auto rowOf = [](std::uint64_t n) { return std::int64_t(n & 0xFFFFFFFFu); };
    for (std::size_t group = 0; group < candidates.size();) {
        std::size_t end = group + 1;
        while (end < candidates.size() && hashOf(candidates[end]) == hashOf(candidates[group]))
            ++end;
        for (std::size_t i = group + 1; i < end; ++i) {
            const std::int64_t row = rowOf(candidates[i]);
            splitRowWords(table_[row], words, name_);
            foldName(words[0], key_);
            for (std::size_t j = group; j < i; ++j) {
                const std::int64_t earlier = rowOf(candidates[j]);
                splitRowWords(table_[earlier], words, name_);
                foldName(words[0], otherKey);
                if (otherKey == key_) {
                    found.push_back({row, origin_.fileLine(row), "same name as " + origin_.place(earlier)});
                    break;
                }
            }
        }
        group = end;
    }
    std::sort(found.begin(), found.end(), [](const Finding &a, const Finding &b) { return a.row < b.row; });
    return found;
}


void RepeatedNames::append(const RepeatedNames &later)
{
    hashes_.insert(hashes_.end(), later.hashes_.begin(), later.hashes_.end());
}

} // namespace pigmora
