// The colour table of a CxF3 document as the core reads it, written as
// `pigmora-convert --table` writes it (UTF-8 with its mark, header line, one
// row a line), so the comparison scripts can time the reader alone.
// Usage: pigmora_cxf_table DOCUMENT TABLE
#include "core/read/cxf.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pigmora_cxf_table DOCUMENT TABLE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    std::string text(in ? std::size_t(in.tellg()) : 0, '\0');
    if (!in || !in.seekg(0).read(text.data(), std::streamsize(text.size()))) {
        std::fprintf(stderr, "pigmora_cxf_table: cannot read %s\n", argv[1]);
        return 1;
    }
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul + 1);

    std::string table = "\xEF\xBB\xBFName\tL*\ta*\tb*\n";
    try {
        pigmora::readCxF(text, [&](std::string_view row, std::int64_t) {
            table += row;
            table += '\n';
        });
    } catch (const pigmora::CxfReadError &e) {
        std::fprintf(stderr, "pigmora_cxf_table: %s: %s\n", argv[1], e.what());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << table;
    return out ? 0 : 3;
}
