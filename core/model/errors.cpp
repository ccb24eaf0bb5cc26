/*
 * Gives the exceptions their message at construction and, where a handler may want the parts,
 * stores those beside it. The base is initialised before the members, so the message is made while
 * the arguments still hold their text.
 */
#include "pigmora/errors.h"
#include "core/model/messages.h"

namespace pigmora {

FileReadError::FileReadError(std::string path, std::string reason, bool notFound)
    : Error(path + ": " + reason), path_(std::move(path)), reason_(std::move(reason)),
      notFound_(notFound)
{
}

InputChangedError::InputChangedError(const std::string &name) : Error(inputChangedMessage(name)) {}

// Error reads reason first; only then is it moved into reason_.
DecodeError::DecodeError(std::string reason, std::int64_t byteOffset)
    : Error(reason), reason_(std::move(reason)), byteOffset_(byteOffset)
{
}

ListIndexError::ListIndexError(std::int64_t index)
    : Error("List index out of bounds (" + std::to_string(index) + ")"), index_(index)
{
}

NothingToWriteError::NothingToWriteError(std::int64_t passedOver)
    : Error(nothingToWriteMessage(passedOver)), passedOver_(passedOver)
{
}

NothingToWriteError::NothingToWriteError(std::int64_t passedOver, const NameRule &names)
    : Error(nothingToWriteMessage(passedOver, names)), passedOver_(passedOver)
{
}

} // namespace pigmora
