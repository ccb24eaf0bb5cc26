#pragma once
// Adobe Swatch Exchange (.ase): the swatches a layout program exports.
// Big-endian: "ASEF", version, block count, then blocks of a type and a
// length. A colour block holds a UTF-16BE name (its count includes the
// closing NUL), a model ("LAB ", "RGB ", "CMYK", "Gray"), one float32 per
// component and a type (global, spot, normal); group start and end blocks
// bracket colours. Bytes a block holds past what is known are skipped.
#include "core/read/importedtable.h"

#include <string_view>

namespace pigmora {

// Whether the bytes begin with "ASEF".
bool isAseFile(std::string_view bytes);

// One row for each Lab colour, in file order, groups flattened: L* is 100
// times the stored value, a* and b* as stored, each written with two
// decimals; byteOffset is where the colour's block starts. Colours of
// other models have no device-independent value: one finding counts them.
// Throws AseReadError naming the byte offset for a truncated or
// inconsistent file: a length running past its block or the file, an
// unknown block type or model, a name without its closing NUL or with an
// unpaired surrogate, a block count the blocks do not match.
ImportedTable readAse(std::string_view bytes);

} // namespace pigmora
