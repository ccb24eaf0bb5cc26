#include "core/files/systemerror.h"

#include <cstring>

namespace pigmora {

std::string systemErrorText(int error)
{
    // The C library's words in the C locale's language, as the converter has
    // always printed them; strerror_r's two variants make strerror simpler.
    return std::strerror(error);
}

} // namespace pigmora
