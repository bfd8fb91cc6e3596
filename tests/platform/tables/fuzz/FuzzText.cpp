// libFuzzer entry for the Text table reader.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tablefuzz::RunOne(tables::TableFormat::Text, data, size);
    return 0;
}
