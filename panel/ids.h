// The main panel's catalogue: the id of every control in "VARNIKV10.uir".
#pragma once

namespace varnik::panel::id {

inline constexpr int EditConnect = 2;
inline constexpr int ButtonSend = 3;
inline constexpr int ButtonGet = 4;
inline constexpr int ButtonTeachDataTo = 5;
inline constexpr int ButtonResetTable = 6;
inline constexpr int ButtonApplyFromAll = 7;
inline constexpr int ButtonZoom = 8;
inline constexpr int AutoAdjust = 9;
inline constexpr int ButtonGo = 10;
inline constexpr int ButtonStop = 11;
inline constexpr int SelectFILE = 13;
inline constexpr int SelectEEPROM = 14;
inline constexpr int RadioInc = 15;
inline constexpr int SelectRAM = 16;
inline constexpr int LogoPicture = 17;
inline constexpr int DispStatus = 18;
inline constexpr int SlidePower = 19;
inline constexpr int EditNo = 20;
inline constexpr int Evalmode = 23;
inline constexpr int EditHold = 24;
inline constexpr int EditOutmode = 25;
inline constexpr int EditMaxcolNo = 26;
inline constexpr int EditTrigger = 30;
inline constexpr int DecoCOL = 31;
inline constexpr int DecoRAW = 32;
inline constexpr int DecoINT = 33;
inline constexpr int DecoY = 34;
inline constexpr int DecoX = 35;
inline constexpr int GraphData2 = 36;
inline constexpr int GraphData1 = 37;
inline constexpr int EditAverage = 39;
inline constexpr int DispBLUE = 41;
inline constexpr int DispGREEN = 42;
inline constexpr int DispRED = 43;
inline constexpr int SelectSource = 44;
inline constexpr int EditPmod = 45;
inline constexpr int DispX = 47;
inline constexpr int TeachTable = 48;
inline constexpr int DispY = 49;
inline constexpr int DispINT = 51;
inline constexpr int DispRAW = 52;
inline constexpr int DispCOL = 54;
inline constexpr int ParaVisible = 55;
inline constexpr int EditIntlim = 57;
inline constexpr int HeaderBackground = 59;
inline constexpr int GraphRaw1 = 60;
inline constexpr int ButtonRecord = 70;  // REC: recording of the live values
inline constexpr int ButtonCheck = 74;   // CHECK: opens the check window
inline constexpr int ButtonCompare = 75; // COMPARE: opens the compare window
inline constexpr int ButtonTrends = 76;  // TRENDS: opens the trends window
inline constexpr int EditSamples = 77;   // SAMPLES: readings one teach-in takes
inline constexpr int KeepGoing = 78;     // KEEP GOING: GO rides out a lost sensor

// The captions of the parameter group's nine inputs.
inline constexpr int DecoPmod = 21;
inline constexpr int DecoPower = 22;
inline constexpr int DecoEvalmode = 27;
inline constexpr int DecoHold = 29;
inline constexpr int DecoOutmode = 38;
inline constexpr int DecoMaxcolNo = 40;
inline constexpr int DecoTrigger = 46;
inline constexpr int DecoAverage = 53;
inline constexpr int DecoIntlim = 58;

// Beside the status: the last SEND or GET and when it was done.
inline constexpr int DispTransfer = 73;
// Before that line: what the panel holds against the sensor's RAM and EEPROM.
inline constexpr int DispMemories = 79;

} // namespace varnik::panel::id
