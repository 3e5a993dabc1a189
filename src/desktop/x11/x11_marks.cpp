// The X11 backend's marks: selections that a window of ours owns, which says our process id;
// the server takes them away with our connection, also when the process is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include "desktop/x11/x11_desk.h"

namespace desktop {
namespace x11 {

namespace {

uint32_t HolderOf(X11Desk* x, const std::string& name) {
    const Atom selection = XInternAtom(x->display, name.c_str(), False);
    const Window owner = XGetSelectionOwner(x->display, selection);
    if (owner == 0 || (x->markOwner != 0 && owner == x->markOwner)) return 0;
    std::vector<unsigned long> pid = Longs(x, owner, x->netWmPid, XA_CARDINAL);
    return pid.empty() || pid[0] == 0 ? kUnknownHolder : uint32_t(pid[0]);
}

}  // namespace

uint32_t MarkHolderOn(Desk* d, const Mark& mark) {
    return HolderOf(X(d), SelectionMarkName(mark));
}

uint32_t ClaimMarkOn(Desk* d, const Mark& mark) {
    X11Desk* x = X(d);
    const std::string name = SelectionMarkName(mark);
    if (uint32_t holder = HolderOf(x, name)) return holder;
    if (x->markOwner == 0) {
        x->markOwner = XCreateWindow(x->display, x->root, -1, -1, 1, 1, 0, 0, InputOnly,
                                     CopyFromParent, 0, nullptr);
        unsigned long pid = unsigned(getpid());
        XChangeProperty(x->display, x->markOwner, x->netWmPid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&pid), 1);
    }
    const Atom selection = XInternAtom(x->display, name.c_str(), False);
    XSetSelectionOwner(x->display, selection, x->markOwner, CurrentTime);
    // Another client may have taken it in the meantime: the server's word is the last.
    return XGetSelectionOwner(x->display, selection) == x->markOwner ? 0 : HolderOf(x, name);
}

void ReleaseMarkOn(Desk* d, const Mark& mark) {
    X11Desk* x = X(d);
    const Atom selection = XInternAtom(x->display, SelectionMarkName(mark).c_str(), False);
    if (x->markOwner != 0 && XGetSelectionOwner(x->display, selection) == x->markOwner) {
        XSetSelectionOwner(x->display, selection, None, CurrentTime);
        XFlush(x->display);
    }
}

}  // namespace x11
}  // namespace desktop
