// --autostart: the command line that starts Velmora at logon, recorded under the current
// user's Run key.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"

// The name of the value under the Run key.
constexpr const char* kAutostartValueName = "Velmora";

// The word quoted so that the C runtime's split of a command line (and CommandLineToArgvW's)
// gives it back unchanged, whatever spaces, quotes and backslashes it holds.
std::string QuoteArgument(const std::string& word);

// The exe's path in quotes (a path holds no quote), then each word quoted.
std::string LogonCommandLine(const std::string& exePath, const std::vector<std::string>& words);

// Records the words (UTF-8) as the logon start, removes it, or prints it: one line on out, or
// one error line on err; gives the exit status.
int RunAutostart(AutostartAction action, const std::vector<std::string>& words, FILE* out,
                 FILE* err);
