// The public names of rules the layers below hold, so no front end
// reaches into them: the UTF-8 a view walks.
#include "core/text/utf8.h"
#include "pigmora/linelist.h"

namespace pigmora {

int readUtf8Sequence(const unsigned char *p, const unsigned char *end, char32_t &codePoint)
{
    return utf8::readSequence(p, end, codePoint);
}

} // namespace pigmora
