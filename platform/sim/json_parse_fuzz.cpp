// Fuzzes the parser of our own against the JSON library: whatever it takes,
// the library must take too and build the same tree, to every value's type.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "json_fast_parse.h"
#include "json_same_tree.h"
#include "json_with_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::ordered_json fast;
    if (!sim::ParseJsonFast(text, 32, fast)) return 0;
    try {
        const sim::JsonWithLines library = sim::ParseJsonWithLibrary(text);
        if (!sim::SameTree(fast, library.root)) {
            std::fprintf(stderr, "different trees: %s vs %s\n", fast.dump().c_str(), library.root.dump().c_str());
            std::abort();
        }
    } catch (const sim::MachineFileError& error) {
        std::fprintf(stderr, "taken here, refused by the library: %s\n", error.what());
        std::abort();
    }
    return 0;
}
