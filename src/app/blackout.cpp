/*
 * Copies the parsed options into the settings of a blackout run and hands everything else through,
 * returning that run's status.
 */
#include "app/blackout.h"

int Blackout(const RunOptions& options, desktop::Desk* desk, const BlackoutWatch* watch,
             FILE* out, FILE* err) {
    BlackoutSettings settings;
    settings.session = SettingsOf(options);
    settings.runOnGiven = options.runOnGiven;
    settings.monitorListPath = options.monitorListPath;
    return RunBlackout(desk, settings, watch, out, err);
}
