/*
 * Makes references answer to REFERENCE_NODE and to no other kind.
 */
#include "base/core/xml/Reference.h"

namespace AdvXMLParser {

bool Reference::isKindOf(int kind) const
{
    return kind == REFERENCE_NODE;
}

} // namespace AdvXMLParser
