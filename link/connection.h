// One connection to a sensor: everything the link knows and does for it. It
// owns its port, the parameter image and the panel's words read from it
// (image.h), the last measurement, the waits and the pacing clock, the
// failure record (failures.h), the reconnect state, REC, the change log's
// knowledge of what the sensor holds, and the observers that hear what
// happens (events.h). The window holds one, varnik-ctl one a port, the
// monitor one a sensor; a connection is worked by one thread at a time, and
// two connections share nothing. A new connection starts with the link's
// start values: order 1, the frames' counts and sync word, target RAM, the
// pacing counted from its making with the start delay.
//
// Its routines are grouped by file: exchange.cpp and waits.cpp (one exchange,
// the pacing and reply waits), connection.cpp and transactions.cpp (opening
// the port, SEND and GET), eeprom_check.cpp, polling.cpp (GO's loop),
// reconnect.cpp (riding out a lost sensor), recording.cpp (REC),
// change_log.cpp (what the sensor is known to hold) and events.cpp.
#pragma once

#include "link/change_log.h"
#include "link/events.h"
#include "link/failures.h"
#include "link/image.h"
#include "rte/port.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace varnik::link {

// Transfer targets, as the SELECT toggles set `target`.
inline constexpr uint16_t RAM = 1;
inline constexpr uint16_t EEPROM = 2;
inline constexpr uint16_t DATFILE = 3;

class Connection : public ImageVars, public FailureRecord {
  public:
    Connection();
    // REC's rows written and its file closed, the port closed.
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // The port.
    uint16_t com = 0;                // port number
    std::string comDevice;           // the device named at the opening; empty: com's device
    std::unique_ptr<rte::Port> port; // never null: rte::NoPort() while none is open
    int16_t ret = 0;                 // result of the last port opening
    char szStatus[48]{};             // the port error text
    std::string portFault; // why the port did not open, with what to do; empty once it did
    uint16_t target = RAM; // RAM, EEPROM or DATFILE

    // The waits (waits.cpp): the pacing clock and the last reply.
    double transbeg = 0;  // Timer reading at the start of the last SEND or GET
    double waitdel = 0;   // pacing delay that belongs to that transfer
    double tstart = 0;    // Timer reading when the current reply wait began
    double tdiff = 0;     // seconds elapsed in the current wait
    uint16_t nBytesR = 0; // bytes of the last reply read
    uint16_t nBytesW = 0; // bytes the last request frame's write reported

    // Polling (polling.cpp, reconnect.cpp).
    uint16_t poll = 0;      // 1 while the polling loop runs; any routine may clear it
    bool measured = false;  // a measurement of the sensor now connected came
    bool reconnect = false; // off: a failed cycle ends polling, as it always did

    // REC (recording.cpp).
    int rec_fd = -1;        // the recording file, -1 while REC is off
    std::string rec_name;   // its path
    std::string rec_buf;    // rows not yet written
    double rec_flushed = 0; // Timer reading of the last write
    long long rec_kept = 0; // bytes written into the file so far
    long long rec_rows = 0; // measurement rows recorded so far

    // The link's start values again: the counts and the sync word of the
    // frames, order 1, and the pacing counted from now with the start delay.
    void InitLinkVars();

    // Observers (events.cpp). Adds an observer; a plain function that is
    // there already is not added twice. Observers hear each note in the order
    // they were added; one added while a note is told hears the next.
    void ObserveLink(LinkObserver observer);
    // Sends the note, stamped with the time now, to the observers.
    void Notify(LinkNote note);
    void Notify(LinkEvent event);

    // The connection (connection.cpp). A new connection on the port: opened
    // afresh (the device named, else the one port `number` stands for, either
    // resolved anew), then CheckComLine. Polling ends, and a recording of the sensor before ends.
    void InitRS232(int number, const std::string &device = {});
    // InitRS232 without the parameter read: the identification alone, told as
    // ImageKept, so that pp and what shows it stay as they are.
    void ReconnectKeepingImage(int number);
    // Asks for the identification, then GET reads the sensor's RAM into pp.
    void CheckComLine();
    // Opens the port alone, without a word to the observers: the device
    // named, else the one port `number` stands for (either resolved anew), at
    // the sensor's settings (port_settings.h), with both queues emptied. The
    // port open before is closed first. False when it did not open: ret,
    // szStatus and portFault then say why.
    bool OpenSensorPort(int number, const std::string &device);
    // Closes the port; harmless when none is open.
    void ClosePort();

    // One exchange (exchange.cpp), the same for SEND, GET, GO and varnik-ctl.
    // Empties both queues of what came before, writes the request frame for
    // `code` with the image pp (order := code), and waits for a reply of
    // exactly `expected` bytes into szReadBuf; a store awaits none (0). False
    // when the frame could not be written whole or no such reply came in time;
    // szFailure and szAdvice then say what happened and what to check. A frame
    // that could not be written whole still waits out the reply, so an
    // exchange fails as late either way.
    bool Exchange(Order code, int expected);
    // GET's exchange: the set of the sensor's RAM or EEPROM into image (pp or
    // any other of ImageWords words), the request carrying pp as every frame
    // does. The next transfer is paced from now as after a GET; the caller
    // waits out the pacing of the last one first. False, as Exchange; image
    // is then unchanged.
    bool ReadParameters(bool eeprom, uint16_t *image);
    // SEND's exchange: pp into the sensor's RAM or EEPROM, which answers
    // nothing; the next transfer is paced from now as after such a SEND.
    // False when the frame was not written whole.
    bool StoreParameters(bool eeprom);
    // The pacing wait: until waitdel seconds have passed since transbeg.
    void WaitPacing();
    // Waits for a reply of exactly `expected` bytes; true when it came.
    bool WaitReply(int expected);

    // SEND and GET (transactions.cpp). SEND of pp into the sensor's RAM or
    // EEPROM (target), logged in the change log with its outcome; to EEPROM
    // checked by reading it back, and preceded by LearnEeprom. Polling ends.
    void SendPara();
    // GET of the sensor's RAM or EEPROM into pp (FILE selected: RAM). Polling ends.
    void GetPara();
    // Logs what a SEND or file save wrote from pp into `where` (RamTarget,
    // EepromTarget or the file's path), with the
    // port's device and the sensor's identification. The remark for the
    // transfer line: empty, or why the log could not be written, told once
    // each time it stops working.
    std::string LogTransfer(const std::string &where, const WriteOutcome &outcome = {});
    // Before a SEND to EEPROM (eeprom_check.cpp): an EEPROM this connection has
    // not read (or whose last write failed) is read first, with GET's frame
    // and wait, and the next transfer paced after it; a read that fails
    // leaves it unknown.
    void LearnEeprom();
    // After a SEND to EEPROM: waits out the sensor's time to store, reads the
    // EEPROM back into `stored` and compares it with pp. The outcome for the
    // change log; the warning's text when the EEPROM holds other values or
    // did not answer (then told as ReadBackFailed), left empty when it holds
    // the set.
    WriteOutcome VerifyEepromWrite(uint16_t *stored, std::string *warning);

    // What the sensor's memories and the files hold, as far as this
    // connection knows (change_log.cpp), by RamTarget, EepromTarget or the
    // file's path. `where` now holds the image: it was read or written.
    void KnowImage(const std::string &where, const uint16_t *image);
    // A new connection: the sensor's RAM and EEPROM are unknown again.
    void ForgetSensorImages();
    // What `where` is known to hold; null when nothing is known.
    const uint16_t *KnownImage(const std::string &where) const;
    // Logs a write of image into `where` in the change log. From now on it
    // is known to hold what was read back, else what was written; after a
    // failure nothing. Empty when logged; else why the log could not be
    // written.
    std::string LogWrite(const std::string &where, const Writer &writer, const uint16_t *image,
                         const WriteOutcome &outcome = {});

    // The polling loop (polling.cpp): cycle after cycle until poll is cleared,
    // the hook between two. A cycle that gets no good reply ends it, or with
    // `reconnect` on waits for the sensor to come back.
    void GetData();
    // One step of the loop: a cycle, or while the sensor is lost a short wait
    // or an attempt to reconnect. For a program that keeps polling while it
    // waits for something else, such as a dialog.
    void PollStep();
    // Polling ends once the cycle in progress is done.
    void StopPolling();
    // What the program does between two cycles, and in short slices while a
    // lost sensor waits to be reconnected: the window processes its events
    // there, a program without events checks for a stop. Empty does nothing.
    void SetBetweenCycles(std::function<void()> hook);

    // Riding out a lost sensor while GO runs with `reconnect` on
    // (reconnect.cpp): a cycle that gets no good reply closes the port, which
    // is opened again and the identification asked for 0.5, 1, 2 and 5 s
    // after each failed attempt, then every 10 s, the device looked up afresh
    // each time. When the same sensor answers, polling goes on; when another
    // answers, polling ends; STOP ends the attempts.
    // Whether polling waits for a lost sensor now.
    bool SensorLost() const;
    // A cycle got no good reply: the sensor counts as lost from the start of
    // that cycle.
    void LoseSensor();
    // No sensor answered the connection just made: it is waited for as a lost
    // one, lost from now, which the note of the connection told already.
    void AwaitSensor();
    // While it is lost: waits a short slice, or makes the attempt that is due.
    void ReconnectStep();
    // Polling ends: a lost sensor is no longer waited for, and that is told.
    void StopReconnecting();
    // A new connection: the loss is forgotten without a word.
    void EndReconnect();
    // Before GO's first cycle: a port whose device went away since it was
    // opened (the sensor was lost without KEEP GOING and its adapter plugged
    // in again) is opened again and the sensor found again as above, so that
    // GO needs no new choice of the port. When it does not open, the first
    // cycle fails.
    void ReviveGonePort();

    // REC (recording.cpp): while it is on, every measurement that polling
    // takes becomes one row of a CSV file. Rows are held back and written at
    // least once a second and when recording ends; a write that fails ends
    // recording and keeps the complete rows written until then. Polling goes
    // on either way. The observers hear of every write (RecordWritten) and of
    // the end (RecordEnded, with a warning when the file failed).
    // Starts the file at path with the header; 0, or the errno why it could
    // not be, and REC stays off.
    int BeginRecording(const std::string &path);
    // Writes what is left and closes the file; REC is off afterwards. `why`
    // says why it ended when the operator did not end it ("port changed").
    void StopRecording(const std::string &why = {});
    // Appends a row of the live values just taken, and writes the rows once
    // a second has passed since the last write.
    void RecordData();
    // Writes the rows held back.
    void FlushRecording();
    // The warning for the file that failed: "RECORDING STOPPED", its path and
    // the system's reason.
    std::string RecordingWarning(const char *what, int error) const;

  private:
    bool OpenConnection(int number, const std::string &device);
    void StartConnection(const std::string &device);
    bool AskIdent();
    bool RunCycle();
    void TakeMeasurement();
    void FailCycle();
    void ScheduleAttempt();
    bool Reopened();
    void Found(double seconds);
    int WriteRows();
    int CloseFile(int fault);
    void CloseRecording(int fault, const std::string &why);
    // A note of a failed exchange, with what the failure record says of it.
    LinkNote FailureNote(LinkEvent event) const;

    std::deque<LinkObserver> observers_; // one added while another is told moves none
    std::function<void()> betweenCycles_;
    std::map<std::string, std::array<uint16_t, ImageWords>> known_; // images known, by target
    bool logFailing_ = false; // the last write to the change log failed
    double lostAt_ = -1;      // Timer reading of the loss; negative while none
    int attempt_ = 0;         // the attempt to reconnect that comes next
    double dueAt_ = 0;        // Timer reading when it is due
};

} // namespace varnik::link
