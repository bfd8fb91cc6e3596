// libFuzzer entry for the QBE reader and translator.
#include "../QbeFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qbefuzz::RunOne(data, size);
    return 0;
}
