// Fuzzes endpointctl-sim's whole command line in-process: the input's bytes,
// cut at every NUL byte, are the arguments after the program name, converted
// as the POSIX entry converts them. Every input meets the same simulated
// machine: a read-only copy of a test machine, put back whenever a policy
// command replaced it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "main/endpointctl_main.h"
#include "text/text_conversion.h"

namespace {

struct Workspace {
    std::string directory;
    std::string machinePath;
    std::string machineText;
    struct stat installed {};
};

Workspace& Work() {
    static Workspace work;
    return work;
}

[[noreturn]] void Fail(const std::string& what) {
    std::perror(what.c_str());
    std::abort();
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

void InstallMachine() {
    Workspace& work = Work();
    const std::string fresh = work.directory + "/fresh.json";
    std::FILE* file = std::fopen(fresh.c_str(), "wb");
    if (file == nullptr || std::fwrite(work.machineText.data(), 1, work.machineText.size(), file) !=
                               work.machineText.size() || std::fclose(file) != 0)
        Fail("writing " + fresh);
    if (::chmod(fresh.c_str(), 0444) != 0 || ::rename(fresh.c_str(), work.machinePath.c_str()) != 0 ||
        ::stat(work.machinePath.c_str(), &work.installed) != 0)
        Fail("installing " + work.machinePath);
}

void RemoveWorkspace() {
    const Workspace& work = Work();
    for (const char* name : {"/machine.json", "/AudioEndPointTrace.err"}) ::unlink((work.directory + name).c_str());
    ::rmdir(work.directory.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Workspace& work = Work();
    std::ifstream source(FUZZ_MACHINE, std::ios::binary);
    work.machineText.assign(std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>());
    if (work.machineText.empty()) Fail("reading " FUZZ_MACHINE);
    // Memory-backed where there is such a place: policy commands sync the
    // files they write, which a disk makes slow.
    struct stat shm {};
    const char* base = ::stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/command-line-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) Fail("making a directory in " + std::string(base));
    work.directory = pattern;
    work.machinePath = work.directory + "/machine.json";
    InstallMachine();
    std::atexit(RemoveWorkspace);
    ::setenv("ENDPOINTCTL_SIM", work.machinePath.c_str(), 1);
    ::setenv("TMPDIR", work.directory.c_str(), 1);  // the trace file
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Workspace& work = Work();
    struct stat now {};
    if (::stat(work.machinePath.c_str(), &now) != 0 || !SameFile(now, work.installed)) InstallMachine();

    std::vector<std::wstring> arguments{L"endpointctl-sim"};
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= bytes.size() && size > 0) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos) end = bytes.size();
        arguments.push_back(Utf8ToWide(bytes.substr(start, end - start)));
        start = end + 1;
    }
    // watch waits for changes until it is stopped: no input may start it.
    for (const auto& argument : arguments)
        if (argument == L"watch") return 0;
    std::vector<wchar_t*> pointers;
    for (auto& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    EndpointCtlMain(static_cast<int>(arguments.size()), pointers.data());
    return 0;
}
