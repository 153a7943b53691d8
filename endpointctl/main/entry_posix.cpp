// POSIX entry: the command line arrives as bytes, taken as UTF-8 and handed
// on as wide text like the Windows command line.
#include <malloc.h>

#include <string>
#include <vector>

#include "main/endpointctl_main.h"
#include "main/standard_descriptors.h"
#include "text/text_conversion.h"

int main(int argc, char** argv) {
    KeepStandardDescriptorsTaken();
    // A listing's memory grows with the machine and is freed only at the
    // end: the heap grows in large steps and is not handed back piece by
    // piece, so the number of system calls does not grow with the listing.
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    std::vector<std::wstring> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) arguments.push_back(Utf8ToWide(std::string_view(argv[i])));
    std::vector<wchar_t*> pointers;
    for (auto& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return EndpointCtlMain(argc, pointers.data());
}
