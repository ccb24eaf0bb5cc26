#include "core/files/input.h"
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
        const auto [stop, error] = std::from_chars(value, end, lowered);
        if (error == std::errc() && stop == end && lowered >= 0 && lowered < limit)
            limit = lowered;
    }
    return limit;
}

InputSource::InputSource(InputSource &&other) noexcept
    : name_(std::move(other.name_)), handle_(other.handle_), owned_(other.owned_),
      sizeHint_(other.sizeHint_)
{
    other.owned_ = false;
}

} // namespace pigmora
