// Recording of live measurements: while REC is on, every measurement that
// polling takes becomes one row of a CSV file. Rows are held back and
// written at least once a second and when recording ends; a write that fails
// ends recording and keeps the complete rows written until then. Polling goes
// on either way. The observers hear of every write (RecordWritten) and of the
// end (RecordEnded, with a warning when the file failed).
#pragma once

#include <string>

namespace varnik::link {

extern thread_local int rec_fd;           // the recording file, -1 while REC is off
extern thread_local std::string rec_name; // its path
extern thread_local std::string rec_buf;  // rows not yet written
extern thread_local double rec_flushed;   // Timer reading of the last write
extern thread_local long long rec_kept;   // bytes written into the file so far
extern thread_local long long rec_rows;   // measurement rows recorded so far

// Starts the file at path with the header; 0, or the errno why it could not
// be, and REC stays off.
int BeginRecording(const std::string &path);
// Writes what is left and closes the file; REC is off afterwards. `why`
// says why it ended when the operator did not end it ("port changed").
void StopRecording(const std::string &why = {});
// Appends a row of the live values just taken, and writes the rows once a
// second has passed since the last write.
void RecordData();
// Writes the rows held back.
void FlushRecording();
// The warning for a file that failed: "RECORDING STOPPED", the file's path
// and the system's reason.
std::string RecordingWarning(const char *what, int error);

} // namespace varnik::link
