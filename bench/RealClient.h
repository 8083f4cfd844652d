#pragma once

// Figures taken on the real client, started as the executable starts it.

// Prints the time from the launch of the process to the first paints of the splash and of the
// login screen (the splash's own duration left out), then exits. It starts the client again
// in place with the launch time in its environment, so the launch is timed exactly.
int measureStartup(int argc, char *argv[]);

// Logs in as the demo player against the reference server, moves to `screen` (login,
// lobby, wheel, table32, table33, live, spin, threewheel) and prints the share of a core the
// client used over `seconds` of its idling: "IDLE screen percent".
int measureIdle(int argc, char *argv[], const char *screen, int seconds);

// Logs in, visits every game screen `rounds` times through the lobby and prints the process's
// peak resident memory: "PEAK MiB".
int measureVisits(int argc, char *argv[], int rounds);
