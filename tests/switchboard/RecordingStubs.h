#pragma once
#include <string>
#include <vector>

// Every call the switchboard and the timeline make, in order.
extern std::vector<std::string> calls;

void ResetDemoState();  // clock at 10 MHz, beat clock set, nothing running, empty record
