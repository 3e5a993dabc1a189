#include "app/blackout.h"

#include "app/play.h"
#include "desktop/screens.h"
#include "io/output.h"
#include "monitors/monitor_set.h"
#include "platform/platform.h"
#include "session/session.h"

int Blackout(const RunOptions& options, FILE* out, FILE* err, BlackoutContext* context) {
    MonitorSet monitors;
    if (!ReadScreens(context->desk, options.monitorListPath, &monitors, err)) return -1;
    int32_t runOn = LitMonitor(context->desk, monitors, options.runOn, options.runOnGiven);
    TargetArea area;
    if (!ChooseTargetArea(monitors, runOn, &area, err)) return -1;
    PrintMonitorReport(monitors, options.monitorListPath, out);

    SessionSettings settings = SettingsOf(options);
    settings.runOn = runOn;
    settings.cursorAutohideMs = kCursorNeverHidden;  // the person works on the lit screens
    Session session;
    session.blackout.endWhen = context->endWhen;
    session.blackout.user = context->user;
    OpenSession(&session, context->desk, &settings, out, err, &monitors, area);
    if (!desktop::PrepareCovers(context->desk)) {
        PutText(err, "error: Register_WndClass() failed\n");
        StopListening(&session);
        return -1;
    }
    context->session = &session;
    LayBlackout(&session);
    WaitForTheBlackoutToEnd(&session);
    context->logonEnded = session.events.logonEnded;
    CloseSession(&session);
    context->session = nullptr;
    return 0;
}
