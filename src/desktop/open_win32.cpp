// The desktop a Windows Velmora runs on: the one it holds (on the real API, or on the
// simulated Windows of the tests).
#include "desktop/backend.h"

namespace desktop {

Desk* Open(FILE* err) { return OpenWin32(err); }

}  // namespace desktop
