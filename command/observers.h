// The panel follows the window's connection (panel/connection.h): an
// observer a part of the panel, each hearing every note of the connection
// (link/events.h) and acting on its own.
#pragma once

#include "link/events.h"

namespace varnik::command {

// Registers the observers below in this order, makes the polling loop
// process the panel's events between two cycles and every popup poll on
// while it waits, and sets KEEP GOING as the operator last left it. Called
// at start-up; a second call changes nothing.
void FollowLink();

// GO lit while polling runs; the live displays and graphs.
void ShowPolling(const link::LinkNote &note);
// STATUS: the identification, a port's error text, "TIMEOUT" and its warning.
void ShowStatus(const link::LinkNote &note);
// The line beside the status after a new connection, a GET, a SEND.
void ShowTransfer(const link::LinkNote &note);
// The same line while a lost sensor is reconnected, and the warning when
// another sensor answers.
void ShowLostSensor(const link::LinkNote &note);
// REC's button and its part of the line.
void ShowRecording(const link::LinkNote &note);

} // namespace varnik::command
