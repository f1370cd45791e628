// Recording of live measurements into a CSV file.
#include "link/connection.h"
#include "link/measurement_row.h"
#include "rte/file_write.h"
#include "rte/utility.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace varnik::link {

namespace {

constexpr double FlushInterval = 1.0; // seconds a row may wait to be written

} // namespace

// Writes the rows held back; 0, or the errno of the write that failed.
int Connection::WriteRows() {
    if (const int fault = rte::AppendAll(rec_fd, rec_buf); fault != 0) return fault;
    rec_kept += static_cast<long long>(rec_buf.size());
    rec_buf.clear();
    rec_flushed = rte::Timer();
    Notify({.event = LinkEvent::RecordWritten, .count = rec_rows});
    return 0;
}

// Closes the file and switches REC off; after a failed write the file is cut
// back to its last complete row. The fault, or the errno of the closing.
int Connection::CloseFile(int fault) {
    if (fault != 0 && ::ftruncate(rec_fd, rec_kept) != 0) {
        // A device without a length, or one that is gone, keeps what it has.
    }
    if (::close(rec_fd) != 0 && fault == 0) fault = errno;
    rec_fd = -1;
    rec_buf.clear();
    return fault;
}

// The same, and the observers learn why.
void Connection::CloseRecording(int fault, const std::string &why) {
    fault = CloseFile(fault);
    LinkNote ended{.event = LinkEvent::RecordEnded, .remark = why};
    if (fault != 0) ended.warning = RecordingWarning("RECORDING STOPPED", fault);
    Notify(ended);
}

int Connection::BeginRecording(const std::string &path) {
    rec_name = path;
    rec_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (rec_fd < 0) return errno;
    rec_kept = 0;
    rec_rows = 0;
    rec_buf = MeasurementHeader;
    const int fault = WriteRows();
    return fault == 0 ? 0 : CloseFile(fault);
}

void Connection::StopRecording(const std::string &why) {
    if (rec_fd >= 0) CloseRecording(WriteRows(), why);
}

void Connection::RecordData() {
    if (rec_fd < 0) return;
    AppendMeasurementRow(&rec_buf, Reading(), ToLocalTime(std::chrono::system_clock::now()));
    ++rec_rows;
    if (rte::Timer() - rec_flushed >= FlushInterval) FlushRecording();
}

void Connection::FlushRecording() {
    if (rec_fd < 0 || rec_buf.empty()) return;
    if (const int fault = WriteRows(); fault != 0) CloseRecording(fault, "cannot write the file");
}

std::string Connection::RecordingWarning(const char *what, int error) const {
    return std::string(" ATTENTION! \n \n ") + what + " \n " + rec_name +
           " \n cannot write the file: " + std::strerror(error);
}

} // namespace varnik::link
