// Recording of live measurements. Rows are held back and written at least
// once a second from the polling cycle, and when recording ends; a write that
// fails ends recording, keeps the complete rows written until then and tells
// the operator why. Polling goes on either way.
#include "link/recording.h"

#include "link/file_choice.h"
#include "link/measurement_row.h"
#include "panel/globals.h"
#include "panel/help.h"
#include "panel/help_texts.h"
#include "panel/ids.h"
#include "rte/file_write.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/state_reset.h"
#include "rte/utility.h"
#include "view/transfer_line.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace varnik::link {

using namespace rte;
namespace id = panel::id;

int rec_fd = -1;
std::string rec_name;
std::string rec_buf;
double rec_flushed;
long long rec_kept;
long long rec_rows;

namespace {

constexpr double FlushInterval = 1.0; // seconds a row may wait to be written
constexpr char NotStarted[] = "RECORDING NOT STARTED";

void ShowRecordFault(const char *what, int error) {
    const std::string text = std::string(" ATTENTION! \n \n ") + what + " \n " + rec_name +
                             " \n cannot write the file: " + std::strerror(error);
    MessagePopup(panel::WarningTitle, text.c_str());
}

// The transfer line tells the file and how many rows it holds.
void ShowRowCount() {
    view::ShowRecordingNote("REC " + rec_name.substr(rec_name.find_last_of('/') + 1) + ": " +
                            std::to_string(rec_rows) + (rec_rows == 1 ? " row" : " rows"));
}

// Writes the rows held back; false with errno set when not all of them could be.
bool WriteRows() {
    if (const int fault = AppendAll(rec_fd, rec_buf); fault != 0) {
        errno = fault;
        return false;
    }
    rec_kept += static_cast<long long>(rec_buf.size());
    rec_buf.clear();
    rec_flushed = Timer();
    ShowRowCount();
    return true;
}

// Closes the file and switches REC off. After a failed write the file is cut
// back to its last complete row, and the operator learns why.
void CloseRecording(int fault, const char *what) {
    if (fault != 0 && ::ftruncate(rec_fd, rec_kept) != 0) {
        // A device without a length, or one that is gone, keeps what it has.
    }
    if (::close(rec_fd) != 0 && fault == 0) fault = errno;
    rec_fd = -1;
    rec_buf.clear();
    view::ShowRecordingNote("");
    SetCtrlVal(panel::panel, id::ButtonRecord, 0);
    if (fault != 0) ShowRecordFault(what, fault);
}

} // namespace

void StartRecording() {
    std::string path;
    if (ChooseFile(FileKind::Recording, FileButtonSave, ClockTime("varnik-%Y-%m-%d-%H%M%S.csv"),
                   NotStarted, &path) < 1) {
        SetCtrlVal(panel::panel, id::ButtonRecord, 0);
        return;
    }
    rec_name = path;
    rec_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (rec_fd < 0) {
        SetCtrlVal(panel::panel, id::ButtonRecord, 0);
        ShowRecordFault(NotStarted, errno);
        return;
    }
    rec_kept = 0;
    rec_rows = 0;
    rec_buf = MeasurementHeader;
    if (!WriteRows()) CloseRecording(errno, NotStarted);
}

void StopRecording() {
    if (rec_fd < 0) return;
    CloseRecording(WriteRows() ? 0 : errno, "RECORDING STOPPED");
}

void RecordData() {
    if (rec_fd < 0) return;
    AppendMeasurementRow(&rec_buf, std::chrono::system_clock::now());
    ++rec_rows;
    if (Timer() - rec_flushed >= FlushInterval) FlushRecording();
}

void FlushRecording() {
    if (rec_fd < 0 || rec_buf.empty()) return;
    if (!WriteRows()) CloseRecording(errno, "RECORDING STOPPED");
}

int CBF_ButtonRecord(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, panel::InfoButtonRecord);
    if (event != EventValueChanged) return 0;
    int on = 0;
    GetCtrlVal(panel::panel, id::ButtonRecord, &on);
    if (!on)
        StopRecording();
    else if (rec_fd < 0)
        StartRecording();
    return 0;
}

namespace {

void ResetRecordingState() {
    if (rec_fd >= 0) ::close(rec_fd);
    rec_fd = -1;
    rec_name.clear();
    rec_buf.clear();
    rec_flushed = 0;
    rec_kept = 0;
    rec_rows = 0;
}

const rte::StateReset registered(ResetRecordingState);

} // namespace

} // namespace varnik::link
