// Clipboard and keyboard text crosses between UTF-8 and cp1252. Every
// cp1252 text must survive the trip out and back, and any UTF-8 (valid
// or not) must come in without crashing and without growing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdi/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (codepage::fromUtf8(codepage::toUtf8(bytes)) != bytes) __builtin_trap();
    if (codepage::fromUtf8(bytes).size() > bytes.size()) __builtin_trap();
    return 0;
}
