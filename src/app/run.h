// app: the Windows front. Here, what main runs: the command line read, then the mode it asks
// for (an action that ends at once, one movie's run, --watch or --blackout), each a run of
// runs/ on the Windows desktop.
#pragma once

#include <cstdio>

// Runs the phases in order (options, monitors, target area and report, player, placement,
// padding, wait, teardown) and gives the exit status: 0 after a complete run or --help, -1 after
// an error, whose one line went to err. Every other line goes to out.
int Run(int argc, const char* const* argv, FILE* out, FILE* err);
