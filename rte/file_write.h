// Files are written one of two ways: replaced whole at once, or appended to.
// Both give 0, or the errno of what failed. Standard C++ and POSIX only, so
// that every program of the project, the virtual sensor too, writes alike.
#pragma once

#include <string>
#include <string_view>

namespace varnik::rte {

// Writes text into a temporary file beside path, syncs it, and renames it over
// path: a failure leaves an existing file as it was. A new file gets what the
// umask allows of rw-rw-rw-, an existing one keeps its permissions.
int ReplaceFile(const std::string &path, std::string_view text);

// Writes all of text at the end of the open file fd, going on after a signal
// interrupted a write. On failure part of the text may be in the file.
int AppendAll(int fd, std::string_view text);

// Opens path for appending (creating it), appends text, syncs and closes it.
int AppendToFile(const std::string &path, std::string_view text);

} // namespace varnik::rte
