/*
 * Builds the name part in one pass over the bytes, then trims the end, cuts to the limit and mends
 * the first character.
 */
#include "link/file_name_part.h"

namespace varnik::link {

bool FileNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

std::string FileNamePart(const std::string &text, size_t limit) {
    std::string part;
    for (char c : text) {
        // Nothing is added while part is empty: "/dev/ttyS0" becomes "dev_ttyS0".
        if (FileNameChar(c))
            part += c;
        else if (!part.empty() && part.back() != '_')
            part += '_';
    }
    while (!part.empty() && part.back() == '_')
        part.pop_back();
    if (part.size() > limit) part.resize(limit);
    if (!part.empty() && (part[0] == '.' || part[0] == '-')) part[0] = '_';
    return part;
}

} // namespace varnik::link
