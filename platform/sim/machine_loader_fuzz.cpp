// Fuzzes the machine file loader with arbitrary text. Beyond not crashing,
// it holds the loader to its word: a refusal is one line of valid UTF-8, and
// a machine that loads can be written back as policy changes write it and
// loads again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "machine_loader.h"
#include "platform/utf8.h"

namespace {

[[noreturn]] void Broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const sim::LoadResult result = sim::LoadMachineText("machine.json", text);
    if (!result.machine) {
        const std::string& error = result.error;
        if (error.empty()) Broken("a refusal without a reason", error);
        if (error.find('\n') != std::string::npos) Broken("a refusal of more than one line", error);
        if (platform::EncodeUtf8(platform::DecodeUtf8(error)) != error) Broken("a refusal that is not UTF-8", error);
        return 0;
    }
    const std::string written = result.machine->document.dump(2) + "\n";
    const sim::LoadResult again = sim::LoadMachineText("machine.json", written);
    if (!again.machine) Broken("a machine written back does not load", again.error);
    if (again.machine->document != result.machine->document) Broken("a machine written back changed", written);
    return 0;
}
