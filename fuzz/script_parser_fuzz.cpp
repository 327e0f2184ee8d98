// Any bytes as a script: the parser either accepts them or names a line, and
// never crashes, hangs or reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<script::ParseError> error;
    const std::string source(reinterpret_cast<const char*>(data), size);
    auto commands = script::parse(source, error);
    if (error && (error->line < 1 || !commands.empty())) __builtin_trap();
    for (const auto& command : commands) script::quote(script::unescape(command.text));
    return 0;
}
