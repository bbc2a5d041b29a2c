// The fuzz target of one AT translator bundle (SKL_FUZZ_BUNDLE): any bytes as a modem's reply.
#include "TranslatorFuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    translatorfuzz::FeedEveryInFunction(SKL_FUZZ_BUNDLE, data, size);
    return 0;
}
