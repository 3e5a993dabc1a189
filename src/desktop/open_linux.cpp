// The desktop a Linux velmora runs on: the backends it holds, tried in order.
#include "desktop/backend.h"

namespace desktop {

Desk* Open(FILE* err) { return OpenX11(err); }

}  // namespace desktop
