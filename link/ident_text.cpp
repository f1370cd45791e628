/*
 * Widens the bytes before the terminating zero from Latin-1 to UTF-8.
 */
#include "link/ident_text.h"

namespace varnik::link {

std::string IdentText(const char *ident) {
    std::string line;
    for (const char *c = ident; *c; ++c) {
        // Where char is signed, 0xE9 would be negative and count as a control character; unsigned,
        // it becomes C3 A9.
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0))
            line += '?';
        else if (byte < 0x80)
            line += static_cast<char>(byte);
        else
            line += {static_cast<char>(0xC0 | byte >> 6), static_cast<char>(0x80 | (byte & 0x3F))};
    }
    return line;
}

} // namespace varnik::link
