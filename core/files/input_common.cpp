/*
 * Holds what reading needs on either system: the size limit, the loop that gathers a whole source,
 * the hand-over of a handle, and the test for a file that changed. readAllBytes pulls pieces
 * through InputSource::read until one comes back empty. It does not call checkUnchanged, so its
 * caller does that once the bytes are in.
 */
#include "core/files/input.h"
#include "pigmora/errors.h"
#include "pigmora/settings.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace pigmora {

std::int64_t inputSizeLimit()
{
    std::int64_t limit = PIGMORA_MAX_INPUT_BYTES_VALUE;
    if (const char *value = std::getenv("PIGMORA_MAX_INPUT_BYTES")) {
        std::int64_t lowered = -1;
        const char *end = value + std::strlen(value);
        // The number must fill the whole value: "10MB", an empty value or one too big for 64 bits
        // leaves the built limit standing, while "0" is accepted.
        const auto [stop, error] = std::from_chars(value, end, lowered);
        if (error == std::errc() && stop == end && lowered >= 0 && lowered < limit)
            limit = lowered;
    }
    return limit;
}

void throwInputTooLarge(const std::string &name, std::int64_t limit)
{
    throw FileReadError(name, "too large: more than " + std::to_string(limit) + " bytes, the input size limit",
                        false);
}

std::string readAllBytes(InputSource &source, std::string firstBytes)
{
    const std::int64_t limit = inputSizeLimit();
    std::string bytes = std::move(firstBytes);
    if (source.sizeHint() > 0 && source.sizeHint() <= limit)
        bytes.reserve(std::size_t(source.sizeHint()));
    constexpr std::size_t kPiece = 1 << 16;
    for (;;) {
        const std::size_t size = bytes.size();
        bytes.resize(size + kPiece);
        const std::size_t got = source.read(bytes.data() + size, kPiece);
        bytes.resize(size + got);
        // Exactly limit bytes pass. With a limit of 100000 and full pieces, 65536 bytes go on and
        // 131072 throw, so memory stays within about a piece of the limit.
        if (std::int64_t(bytes.size()) > limit)
            throwInputTooLarge(source.name(), limit);
        if (got == 0)
            return bytes;
    }
}

InputSource::InputSource(InputSource &&other) noexcept
    : name_(std::move(other.name_)), handle_(other.handle_), owned_(other.owned_),
      sizeHint_(other.sizeHint_), opened_(other.opened_), afterEachRead_(std::move(other.afterEachRead_))
{
    // Both objects now hold the same handle; clearing this leaves one of them to close it.
    other.owned_ = false;
}

void InputSource::checkUnchanged() const
{
    if (!opened_)
        return;
    const std::optional<FileState> now = stateOf(handle_);
    if (now && *now != *opened_)
        throw InputChangedError(name_);
}

} // namespace pigmora
