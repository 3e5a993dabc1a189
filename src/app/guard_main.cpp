// VelmoraGuard: the guard under an image name of its own, so that ending every Velmora.exe by
// name (taskkill /f /im Velmora.exe) leaves it running. It takes only the guard's order and
// writes nothing.
#include <cstring>

#include "desktop/win32/win32_guard.h"

int main(int argc, char** argv) {
    GuardOrder order;
    if (argc != 3 || std::strcmp(argv[1], kGuardOption) != 0 || !ParseGuardOrder(argv[2], &order)) {
        return -1;
    }
    return RunGuard(order);
}
