// Recording of live measurements: while REC is on, every measurement that
// polling shows becomes one row of a CSV file.
#pragma once

#include <string>

namespace varnik::link {

extern int rec_fd;           // the recording file, -1 while REC is off
extern std::string rec_name; // its path
extern std::string rec_buf;  // rows not yet written
extern double rec_flushed;   // Timer reading of the last write
extern long long rec_kept;   // bytes written into the file so far
extern long long rec_rows;   // measurement rows recorded so far

// Asks for the file and starts it with the header; REC stays off on cancel
// or when the file cannot be made.
void StartRecording();
// Writes what is left and closes the file; REC is off afterwards.
void StopRecording();
// Appends a row of the live values just shown, and writes the rows once a
// second has passed since the last write.
void RecordData();
// Writes the rows held back.
void FlushRecording();

int CBF_ButtonRecord(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);

} // namespace varnik::link
