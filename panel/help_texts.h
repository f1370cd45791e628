// The help texts that a right click shows, and the two warnings the program
// raises by itself. Blanks and line breaks are part of the texts.
#pragma once

namespace varnik::panel {

// An inline constexpr array is one object shared by all files that include this header, and it
// lives until the program ends. A pointer to it can therefore be handed to a popup or a callback
// without a copy.
inline constexpr const char InfoEditConnect[] = " Select a serial COM-PORT.";
// The compiler joins neighbouring literals into one string. A line break in the popup comes from
// \n, not from the line break in the source, so a line added here needs its own.
inline constexpr const char InfoButtonSend[] =
    " All the parameters of the PC-User-Interface are transferred to the sensor or to a selectable file.                           \n"
    " The target of the parameter transfer is determined by the select button (RAM, EEPROM, FILE).                           \n"
    " Shortcut Key: F9. ";
// The keys F9 to F12 are plain words in these texts. Changing one here binds no other key, so text
// and key handling must be changed together.
inline constexpr const char InfoButtonGet[] =
    " Sensor or file parameters are transferred to the PC-User-Interface.                          \n"
    " The source of the parameter transfer is determined by the select button (RAM, EEPROM, FILE).                          \n"
    " Shortcut Key: F10. ";
inline constexpr const char InfoButtonGo[] =
    " Starts data transfer (X, Y, INT, RED, GREEN, BLUE, C-No:) from sensor to PC.                         \n"
    " The data are shown in the displays, color bars and in the graph.                        \n"
    " Shortcut Key: F11. ";
inline constexpr const char InfoButtonStop[] =
    " Stops data transfer from sensor to PC.                        \n"
    " Shortcut Key: F12. ";
// One choice serves both directions: it is the source for GET and the target for SEND.
inline constexpr const char InfoSelectMEM[] =
    " Select the source respectively the target for the parameter transfer.";
inline constexpr const char InfoSwitchPara[] = " Hide or show COLOR TEACH TABLE.";
inline constexpr const char InfoSelectSource[] = " Select a signal to be displayed in the graph.";
inline constexpr const char InfoEditEvalmode[] = "see manual.";
inline constexpr const char InfoButtonResetTable[] =
    " Reset the COLOR TEACH TABLE.                                 \n"
    " All cells are set to 1.";
// Row numbers count from 0, so No.: 3 names the fourth row.
inline constexpr const char InfoButtonTeachDataTo[] =
    " Current measured values (X, Y, INT) are assigned to the                                  \n"
    " COLOR TEACH TABLE row selected in the No.: function field.";
inline constexpr const char InfoButtonApplyFromAll[] =
    " Displays the graph with all the taught colors in the COLOR TEACH TABLE                                   \n"
    " and the corresponding tolerance circles (radius = CTO).";
inline constexpr const char InfoButtonZoom[] =
    " Zoom the graph with the taught colors and the corresponding tolerance circle.                           \n"
    " Use the ARROW-KEYS or the MOUSE to move the cross in the graph.";
// CTO is a radius in the units of X and Y. A circle at X = 1365 with the largest adjusted CTO of
// 200 reaches from X = 1165 to X = 1565.
inline constexpr const char InfoButtonAutoAdjust[] =
    " Starts an automatic adjustment of the circle tolerances (radius = CTO) up to MAXCOL-No.                                 \n"
    " The circles (CTO) can overlap, if an INT separation is granted.                                 \n"
    " Maximum adjusted CTO (radius) is 200.";
// MAXCOL-No. is a count, while rows are numbered from 0: a value of 5 checks rows 0 to 4. The
// limits of 15 and 4 here must agree with InfoEditOutmode and with the warning InfoMaxColNo.
inline constexpr const char InfoEditMaxcolNo[] =
    " Select the number of color-vectors in the COLOR TEACH TABLE to be checked (beginning from row 0).                             \n"
    " Aktive rows are labelled green, inaktive are labelled red.                             \n"
    " If OUTMODE = BINARY the maximum number of colors to be checked is 15.                             \n"
    " If OUTMODE = DIRECT HI or DIRECT LO the maximum number of colors is 4.";
// Four outputs can show 16 binary values, and rows 0-14 use 15 of them, which leaves the value 15
// to no row. In the DIRECT modes a row has an output to itself, hence at most 4 colors.
inline constexpr const char InfoEditOutmode[] =
    " Select how to control the 4 digital outputs.                            \n"
    " BINARY   : If a color (row 0-14 in the COLOR TEACH TABLE) is detected,                            \n"
    "            this color is displayed in C-No: and is set binary to the digital outputs (OUT0-OUT3).                            \n"
    " DIRECT LO: The maximum number of colors to be taught is 4.                            \n"
    "            If a color (row 0-3 in the COLOR TEACH TABLE) is detected,                            \n"
    "            the special digital output is set to LO, all others are HI.                            \n"
    " DIRECT HI: The maximum number of colors to be taught is 4.                            \n"
    "            If a color (row 0-3 in the COLOR TEACH TABLE) is detected,                            \n"
    "            the special digital output is set to HI, all others are LO.                            \n"
    " If no color is detected, C-No: is 255.";
inline constexpr const char InfoEditPmod[] =
    " Select the operating mode of automatic power correction at the transmitter unit.                         \n"
    " STAT: Transmitter power is constantly kept at the POWER-SLIDER value.                         \n"
    " DYN : Transmitter power is dynamically tuned in accordance with the amount of radiation that                         \n"
    "       is diffusely reflected from the target. Sensor should not exceed the dynamic range.";
// This averages the raw signal before a reading is made. SAMPLES, explained in InfoEditSamples,
// averages finished readings while teaching; the two are independent.
inline constexpr const char InfoEditAverage[] =
    " Select the number of scanning values (measurement values) over which the raw signal is averaged.";
inline constexpr const char InfoEditTrigger[] =
    " Select the trigger mode for the sensor.                            \n"
    " EXT : Color detection is started through an external trigger.                            \n"
    " CONT: Continuous color detection (no trigger event required).";
// INT is the mean of the three colors: with a limit of 500, R = 600, G = 450 and B = 300 give 450,
// and evaluation stops. C-No: 255 also stands for a color that matches no row, so the number alone
// does not tell the two cases apart.
inline constexpr const char InfoEditIntlim[] =
    " Select an intensity limit.                           \n"
    " Color evaluation is stopped, if the current intensity INT falls below this limit.                           \n"
    " ERROR STATE is output (C-No: = 255).";
inline constexpr const char InfoEditHold[] =
    " Select the minimum pulse length when a digital output changes.";
// The same row number is moved on by INC after a teach, see InfoRadioInc.
inline constexpr const char InfoEditNo[] =
    " Select the current number of a row in the COLOR TEACH TABLE for TEACH DATA TO.";
inline constexpr const char InfoRadioInc[] = " Auto increment of Edit Field No.:";
// Equal parts of red, green and blue give X = 1000 * 4095 / 3000 = 1365, whatever the brightness.
// X is a share of the sum, so it lies between 0 and 4095.
inline constexpr const char InfoDispX[] =
    " Displays the red content of the color currently arriving at the receiver.                      \n"
    " Formula for calculation: X = (R*4095)/(R+G+B).                      \n"
    " R=RED, G=GREEN, B=BLUE";
// X + Y is 4095 * (R + G) / (R + G + B), which cannot pass 4095 and reaches it when B is 0. R =
// 1000, G = 2000, B = 0 give X = 1365 and Y = 2730, a point on that line.
inline constexpr const char InfoDispY[] =
    " Displays the green content of the color currently arriving at the receiver.                      \n"
    " Formula for calculation: Y = (G*4095)/(R+G+B).                      \n"
    " R=RED, G=GREEN, B=BLUE";
// INT carries the brightness that X and Y leave out. R = 300, G = 600, B = 900 give 600; doubling
// all three gives 1200 and leaves X and Y as they were.
inline constexpr const char InfoDispINT[] =
    " Displays the intensity of the color currently arriving at the receiver.                      \n"
    " Formula for calculation: INT = (R+G+B)/3.                      \n"
    " R=RED, G=GREEN, B=BLUE";
// Applies to the CONTRAST modes, where one color's value is judged against the limits UL and LL of
// row 0, see InfoTeachTable.
inline constexpr const char InfoDispRAW[] =
    " Displays the current color intensity of RED or GREEN or BLUE                        \n"
    " when EVALMODE is CONTRAST R or CONTRAST G or CONTRAST B";
// The number is a row of the table, 0-14, or 255 when no color is detected.
inline constexpr const char InfoDispCOL[] =
    " Displays the currently detected color number in accordance with the row                        \n"
    " in the COLOR TEACH TABLE.";
// Shared by the callbacks of the red, green and blue bars in help.cpp.
inline constexpr const char InfoDispBars[] = " Displays the RAW values of RED, GREEN and BLUE.";
inline constexpr const char InfoStatus[] = " Displays serial interface status messages.";
inline constexpr const char InfoGraph[] = " Displays a signal selected with SOURCE.";
// The range 0-1000 is the slider's own scale, not the 0-4095 of the measured values.
inline constexpr const char InfoEditPower[] =
    " Select the intensity of the transmitter LED.                          \n"
    " 0 = no intensity,  1000 = full intensity.";
// A recording does not outlive its connection, which is why choosing another port closes the file
// as well.
inline constexpr const char InfoButtonRecord[] =
    " Records the measured values shown during data transfer in a file (CSV).                         \n"
    " Switch on: select the file. Switch off: the file is closed.                         \n"
    " Selecting another COM-PORT or closing the program also closes the file. ";
// "verified" speaks of the EEPROM alone: it tells that the set was stored, not that the sensor
// works with it already. NoteEepromOnly says the same in short after such a SEND. Quotation marks
// inside the text need their backslash.
inline constexpr const char InfoDispTransfer[] =
    " Displays the last parameter transfer (SEND, GET) and its time, an undone step                         \n"
    " of the parameters and the COLOR TEACH TABLE (Ctrl+Z undo, Ctrl+Shift+Z redo),                         \n"
    " the file that REC records with its number of rows, and \"changes not sent\" while                         \n"
    " the parameters or the table hold changes that were neither sent nor saved.                         \n"
    " SEND to EEPROM reads the EEPROM back: \"verified\" when it holds what was sent.                         \n"
    " The sensor works with RAM: a set sent to the EEPROM alone takes effect when the                         \n"
    " sensor is restarted, or at once with SEND to RAM.                         \n"
    " With KEEP GOING: when the sensor was lost, and when it answered again. ";
inline constexpr const char InfoDispMemories[] =
    " Compares the parameters on the panel, as SEND would send them,                         \n"
    " with the sensor's RAM and EEPROM as far as this connection has                         \n"
    " read or written them: = the same, \u2260 different; a memory                         \n"
    " that is not named is not known yet.                         \n"
    " RAM \u2260 EEPROM = panel: the sensor works with RAM until it is                         \n"
    " restarted; SEND to RAM makes it take the panel's parameters now.                         \n"
    " unknown: nothing was read or written since the connection began.                         \n"
    " GET, COMPARE and SEND tell; a new connection or a reconnect forgets. ";
// The waiting times are typed into the text and not taken from a constant. Whoever changes how a
// lost sensor is retried must change them here too.
inline constexpr const char InfoKeepGoing[] =
    " KEEP GOING: keep going when the sensor is lost.                         \n"
    " On: when the sensor does not answer during data transfer                         \n"
    "   (cable pulled out, sensor switched off), data transfer goes on:                         \n"
    "   the displays turn grey, the port is opened again and the sensor                         \n"
    "   asked who it is after 0.5, 1, 2 and 5 s, then every 10 s.                         \n"
    "   The same sensor: data transfer and REC go on.                         \n"
    "   Another sensor: data transfer stops. STOP ends the attempts.                         \n"
    " Off: data transfer stops with TIMEOUT. ";
// The limit of 24 hours is written out as well and follows no constant.
inline constexpr const char InfoButtonTrends[] =
    " Opens the TRENDS window: X, Y, INT, RED, GREEN, BLUE and C-No over time.                         \n"
    " It shows the measured values since the program started (up to 24 hours)                         \n"
    " or a recording (CSV file of REC). ";
// Two separate questions are answered: whether taught colors could be confused, judged from the
// table, and what the sensor does report, judged from measurements.
inline constexpr const char InfoButtonCheck[] =
    " Opens the CHECK window: which taught colors of the COLOR TEACH TABLE can be confused                         \n"
    " (overlapping circles and INT bands, margins, untaught rows), and which color number                         \n"
    " (C-No) the sensor reports during GO, in the last 100 measurements and since GO. ";
inline constexpr const char InfoButtonCompare[] =
    " Opens the COMPARE window: compares two parameter sets word by word.                         \n"
    " Each can be the values on the panel, the sensor's RAM, the sensor's EEPROM                         \n"
    " or a parameter file. ";
// The factor 3 gives a floor, not a fixed value: a spread of 12 asks for a CTO of at least 36.
// InfoTeachTable names the same factor for marking cells that are too small, so both texts must
// change together.
inline constexpr const char InfoEditSamples[] =
    " Number of readings (1-100) that TEACH DATA TO takes while GO runs.                            \n"
    " 1: the current values, as always.                            \n"
    " More: X, Y and INT are the mean of the readings, CTO and ITO are at least                            \n"
    "   3 x the spread of the readings, which are drawn as dots in the row's color.                            \n"
    " TEACH DATA TO pressed again or STOP cancels; the table stays as it was. ";
// The two remedies follow from the limits in InfoEditMaxcolNo: 7 colors are too many for DIRECT HI
// or DIRECT LO, which take 4, but fit BINARY, which takes 15.
inline constexpr const char InfoMaxColNo[] = " ATTENTION! \n"
                                             " \n"
                                             " MAXCOL-No. IS TOO HIGH \n"
                                             " DECREASE MAXCOL-No. OR SWITCH TO OUTMODE=BINARY";
// With KEEP GOING switched off, a sensor that stops answering ends data transfer with TIMEOUT, as
// InfoKeepGoing tells.
inline constexpr const char InfoTimeout[] = " ATTENTION! \n"
                                            " \n"
                                            " TIMEOUT \n"
                                            " NO SERIAL CONNECTION TO SENSOR";

// Titles: help popups say "Info", the two warnings "INFO", questions the program's name.
inline constexpr const char HelpTitle[] = "Info";
// Differs from HelpTitle in upper and lower case alone, so a comparison that ignores case cannot
// tell a warning from a help popup.
inline constexpr const char WarningTitle[] = "INFO";
inline constexpr const char QuestionTitle[] = "VARNIK-Scope";

// The teach table's own help; blanks before each line break: 28.
inline constexpr const char InfoTeachTable[] =
    " COLOR TEACH TABLE: one taught color a row, rows 0-14 (No.:).                            \n"
    " COLOR, COLOR FIXED TRIGGER:                            \n"
    "   X, Y = the color in the graph, CTO = radius of its circle,                            \n"
    "   INT = intensity, ITO = tolerance (from INT-ITO to INT+ITO).                            \n"
    " X/Y: X and Y as above; TEACH DATA TO sets CTO to 40.                            \n"
    " CONTRAST R, G, B: only row 0 counts, UL = upper limit and                            \n"
    "   LL = lower limit of the RED, GREEN or BLUE value.                            \n"
    " The first MAXCOL-No. rows are checked (labelled green).                            \n"
    " TEACH DATA TO writes the current values into row No.:,                            \n"
    "   with INC on No.: moves on to the next row.                            \n"
    " X, Y or INT outside 0-4095 are marked: no color lies there.                            \n"
    " A row taught from SAMPLES > 1 readings tells their spread;                            \n"
    "   a CTO or ITO below 3 x that spread is marked.";

// The tooltip of a teach table cell that no measurement can reach.
inline constexpr const char TipCellOutsidePlane[] =
    "Outside 0 to 4095: no measured value lies there, and the circle of this row cannot be drawn.";
// X and Y can each be in range and still be impossible together: X = 3000 and Y = 2000 add up to
// 5000. That is why this case has a text apart from TipCellOutsidePlane.
inline constexpr const char TipCellBeyondBoundary[] =
    "X + Y above 4095: no measured color lies there, every color lies on or below X + Y = 4095.";
// Intensity has no place in the plane of X and Y, so unlike TipCellOutsidePlane this text speaks
// of no circle.
inline constexpr const char TipCellOutsideIntensity[] =
    "Outside 0 to 4095: no measured intensity lies there.";

// Said on the transfer line when TEACH DATA TO has no measurement to take.
inline constexpr const char NoteTeachNeedsMeasurement[] =
    "TEACH needs a measurement from this sensor: press GO";
// Said when TEACH DATA TO is to take several readings while polling is off.
inline constexpr const char NoteTeachNeedsGo[] = "TEACH with SAMPLES > 1 needs GO";

// Said after a SEND to EEPROM that RAM does not hold as well.
inline constexpr char NoteEepromOnly[] = "sensor works from RAM until restart or SEND to RAM";

// Said when a file dialog's choice is a device, a pipe or a folder.
inline constexpr const char InfoNotAFile[] =
    "is not an ordinary file: choose or name a file in a folder.";

// STATUS, and its tooltip, while no port was opened: the program started for
// a recording alone.
inline constexpr const char StatusNotConnected[] = "Not connected: choose a PORT";
// The blank before each closing quote keeps the words apart where the literals join.
inline constexpr const char TipNotConnected[] =
    "No port is open: the program was started with --trends and no --port, for the "
    "recording alone. Choose the sensor's port in PORT to connect.";

// Asked when the window is closed, another port is chosen or a set is read
// onto the panel while the panel holds changes; and when the same port is
// chosen again then.
inline constexpr const char InfoCloseUnsent[] = "Close without sending or saving the changes?";
// Names the action as well as the loss, so that the user sees which step a refusal holds back.
inline constexpr const char InfoChangePortUnsent[] =
    "Change the port and discard the unsent changes?";
// GET would overwrite the panel's values with those it reads, and the changes on the panel would
// be lost.
inline constexpr const char InfoGetUnsent[] = "GET and discard the unsent changes?";
// Here a yes keeps the changes, while in the questions about GET and another port a yes discards
// them. The answers must not be handled alike.
inline constexpr const char InfoReconnectUnsent[] =
    "Reconnect without reading the sensor's parameters, so that the unsent changes stay on the "
    "panel?";

// Asked when the port chosen is held by varnik-monitor: "COM1 (/dev/ttyUSB0)
// is in use by varnik-monitor, sensor line1." and the offer.
inline constexpr const char InfoInUseByMonitor[] = "in use by varnik-monitor, sensor ";
// While the sensor is lent, the monitor's thread keeps its port closed and waits, so its files get
// no readings for that time. Given back, the sensor is connected afresh, and the monitor's
// "returned" event tells how long it was away.
inline constexpr const char InfoBorrowSensor[] =
    "Borrow it? The monitor stops recording it until this window closes or another port "
    "is chosen, then takes it back.";

} // namespace varnik::panel
