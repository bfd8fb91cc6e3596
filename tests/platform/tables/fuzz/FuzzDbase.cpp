// libFuzzer entry for the Dbase table reader.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tablefuzz::RunOne(tables::TableFormat::DBase, data, size);
    return 0;
}
