// The board window's help texts, shown on a right click.
// Blanks and line breaks are part of the texts.
#pragma once

namespace varnik::board {

// Every text is built from adjacent string literals that the compiler joins into one. This macro
// sits between two lines of a text and supplies trailing blanks and the newline, so the last line
// of a text goes without it. A change here alters all the multi-line texts at once. It is
// undefined again at the end, so it does not leak into files that include this header.
#define VARNIK_BREAK "                         \n"

inline constexpr const char InfoTrendsBoard[] =
    " Opens the board: every sensor on the plant bus, a tile each, grouped by site," VARNIK_BREAK
    " with its state, last values and alarms. Click a tile to see that sensor here.";
// In an MQTT filter # matches all levels below it, so varnik/v1/# takes in each SITE/NAME and
// varnik/v1/SITE/# only one site.
inline constexpr const char InfoBoardUrl[] =
    " The broker and the topics to watch: mqtt://HOST[:PORT]/varnik/v1/# (mqtts:// for" VARNIK_BREAK
    " TLS, mqtt://USER@HOST/... with --mqtt-password-file). Every sensor published" VARNIK_BREAK
    " under varnik/v1/SITE/NAME is shown; .../varnik/v1/SITE/# shows one site." VARNIK_BREAK
    " Press Enter or WATCH.";
inline constexpr const char InfoBoardWatch[] =
    " Watches the sensors under the broker and topics written at the left, instead of" VARNIK_BREAK
    " those watched before.";
inline constexpr const char InfoBoardSource[] =
    " Shows the broker's connection, how many sensors were found and how many of them" VARNIK_BREAK
    " alarm, are lost or offline, and messages refused (too large or unreadable).";
inline constexpr const char InfoBoardTiles[] =
    " A tile for each sensor found on the broker, grouped by site; red: active alarms." VARNIK_BREAK
    " CLICK or ENTER: opens TRENDS on that sensor over the bus, with its baseline." VARNIK_BREAK
    " ARROW KEYS, HOME, END, PAGE UP, PAGE DOWN: pick a tile. MOUSE WHEEL: scroll." VARNIK_BREAK
    " Point at a tile for all that is known of its sensor.";
// The 5 s is RateFor in sensor_tile.cpp; change both together.
inline constexpr const char InfoBoardName[] =
    " The sensor's name and site, as its monitor publishes it, and its readings a" VARNIK_BREAK
    " second over the last 10 s (- /s: no readings for 5 s).";
// StateLinesOf draws these cases, and a lost broker takes precedence there over the sensor's own
// state.
inline constexpr const char InfoBoardState[] =
    " ONLINE: the sensor answers. LOST: it does not, since when and why." VARNIK_BREAK
    " OFFLINE: its monitor stopped, or died (its connection to the broker ended)." VARNIK_BREAK
    " BROKER LOST: this program lost the broker; the state shown is the last known.";
inline constexpr const char InfoBoardIdent[] = " The identification the sensor answered with.";
// The order follows ValuesText in sensor_tile.cpp.
inline constexpr const char InfoBoardValues[] =
    " The newest reading: X, Y, INT and the color number (C-No; none: no taught color).";
inline constexpr const char InfoBoardShares[] =
    " The color numbers of the last minute's readings, each in its row's circle color," VARNIK_BREAK
    " none in grey, from the left in the order of the rows.";
// The quoted words are the start of the line RulesLinesOf writes, so the two must stay the same.
inline constexpr const char InfoBoardRules[] =
    " The control-chart rules the monitor checks against its baseline: each active" VARNIK_BREAK
    " alarm in red with channel, rule and since when; \"baseline stale\" when the" VARNIK_BREAK
    " sensor's parameters are no longer those of the baseline (the rules pause)." VARNIK_BREAK
    " An alarm clears by itself once the readings are back in control.";

#undef VARNIK_BREAK

} // namespace varnik::board
