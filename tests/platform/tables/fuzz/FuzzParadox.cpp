// libFuzzer entry for the Paradox table reader.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tablefuzz::RunOne(tables::TableFormat::Paradox, data, size);
    return 0;
}
