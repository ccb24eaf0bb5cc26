/*
 * Applies the sticky-folder rule to numbers the caller has gathered: mode 01777 counts as shared,
 * 0777 and 01755 do not.
 */
#include "core/files/outputlinks.h"

namespace pigmora {

bool mayFollowLink(const LinkPlace &place)
{
    constexpr unsigned kWorldWritable = 0002;
    constexpr unsigned kSticky = 01000;
    const bool shared = (place.folderMode & kWorldWritable) && (place.folderMode & kSticky);
    return !shared || place.linkOwner == place.follower || place.linkOwner == place.folderOwner;
}

} // namespace pigmora
