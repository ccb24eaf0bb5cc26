// Every failure of the core carries the words a person reads (pigmora/errors.h);
// these are the ones of the bottom layers, whose words need nothing above them.
#include "pigmora/errors.h"

namespace pigmora {

FileReadError::FileReadError(std::string path, std::string reason, bool notFound)
    : Error(path + ": " + reason), path_(std::move(path)), reason_(std::move(reason)),
      notFound_(notFound)
{
}

InputChangedError::InputChangedError(const std::string &name)
    : Error(name + " changed while it was read: try again once it is complete")
{
}

DecodeError::DecodeError(std::string reason, std::int64_t byteOffset)
    : Error(reason), reason_(std::move(reason)), byteOffset_(byteOffset)
{
}

ListIndexError::ListIndexError(std::int64_t index)
    : Error("List index out of bounds (" + std::to_string(index) + ")"), index_(index)
{
}

} // namespace pigmora
