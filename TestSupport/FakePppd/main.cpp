// skl-fakepppd: pppd for tests on kernels without PPP (see FakePppd.h).
#include "FakePppd.h"

int main(int argc, char** argv) { return fakepppd::run(fakepppd::parseArguments(argc, argv)); }
