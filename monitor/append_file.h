// A file that is only ever appended to, whole lines at a time: a daily REC
// file or an event log. A reader never finds half a line in it, also not
// after a failed write or a power cut while one was written.
#pragma once

#include <string>
#include <string_view>

namespace varnik::monitor {

class AppendFile {
  public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile &) = delete;
    AppendFile &operator=(const AppendFile &) = delete;

    // Opens path for appending, created when missing. A last line without
    // its line feed is cut off first; an empty file gets `header`. 0, or the
    // errno of what failed (the file is then closed).
    int Open(const std::string &path, std::string_view header);
    // Appends whole lines; a write that fails part way is cut back, so the
    // file holds all of them or none. 0, or the errno.
    int Append(std::string_view lines);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string &Path() const { return path_; }

  private:
    int CutToWholeLines();

    int fd_ = -1;
    std::string path_;
};

} // namespace varnik::monitor
