// The panel and the values every subsystem draws on it.
#pragma once

#include <cstdint>
#include <string>

namespace varnik::panel {

extern int panel;            // the main panel
extern std::string proj_dir; // the program's directory
extern uint16_t xramp[4096]; // x of the grey boundary line X + Y = 4095
extern uint16_t yramp[4096]; // y of the same line

} // namespace varnik::panel
