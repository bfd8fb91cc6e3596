// libFuzzer entry for the number and date display formats.
#include "../FormatFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    formatfuzz::RunOne(data, size);
    return 0;
}
