/*
 * Decides the final exit status once output is done. It flushes the wide standard-output writer
 * and takes its failure, or else the narrow stream's, then reports it on standard error.
 */
#include "main/output_failure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "text/text_conversion.h"
#include "text/wide_output.h"

namespace {

// What the command-line library wrote (help) goes through the narrow stream.
std::wstring NarrowOutputFailure() {
    std::cout.flush();
    // Cleared first, so a stale errno is not taken as the reason for this flush failing.
    errno = 0;
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || std::cout.fail();
    const int error = errno;
    if (!failed) return {};
    // With no errno set, a generic reason stands in the message.
    return error != 0 ? Utf8ToWide(std::string_view(std::strerror(error))) : L"write error";
}

}  // namespace

int StatusAfterOutput(int status) {
    WideOutput& out = StandardOutput();
    out.Flush();
    std::wstring failure = out.Failure();
    if (failure.empty()) failure = NarrowOutputFailure();
    if (failure.empty()) return status;
    WideOutput& err = StandardError();
    err.Write(L"ERROR: Standard output could not be written in full: ");
    err.Write(failure);
    err.EndLine();
    return status == 0 ? kOutputFailedStatus : status;
}
