// Velmora: shows a running MPlayer movie alone on its monitor, everything else blacked out.
#include <cstdio>

#include "app/run.h"

int main(int argc, char** argv) { return Run(argc, argv, stdout, stderr); }
