#pragma once
// The search for names that repeat an earlier row's, as a person reads them
// (letter case and surrounding blanks ignored), over a million names at the
// speed of a pass over them: one hash of 32 bits a name, remembered as the
// rows are checked, and the names read again only where two hashes meet.
#include "core/model/rows.h"
#include "pigmora/linelist.h"
#include "pigmora/table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora {

// Names compare as a person reads them: letter case and surrounding blanks ignored.
std::string nameKey(std::string_view name);

class RepeatedNames {
public:
    void reserve(std::size_t names) { hashes_.reserve(names); }
    // The next converted row's name, in row order. An ASCII name, nearly
    // every one, is lower-cased as it is hashed; knownAscii spares a pass.
    void remember(std::string_view name, bool knownAscii = false);
    // The names of the rows after these, remembered by another.
    void append(const RepeatedNames &later);
    // Rows whose names came before, in row order: "same name as line 12".
    // The names remembered are those of the rows the rule converts.
    std::vector<Finding> find(const LineList &table, const TableOrigin &origin, const NameRule &names);

private:
    std::vector<std::uint64_t> collidedBits(std::int64_t tableRows);
    std::uint64_t bitOf(std::uint32_t hash) const { return hash >> bitShift_; }

    int bitShift_ = 32;
    std::vector<std::uint64_t> seen_;   // a bit for each hash seen, by its top bits
    std::vector<std::uint32_t> hashes_; // of each converted row's name, in row order
    std::string key_;
};

} // namespace pigmora
