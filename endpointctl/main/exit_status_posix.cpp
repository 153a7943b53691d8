#include <cstdio>
#include <string>

#include "main/exit_status.h"
#include "text/text_conversion.h"
#include "text/wide_output.h"

int ExitStatusForLayerError(const DefSound::CError& error) {
    if (error.code >= 1 && error.code <= 255) return error.code;
    // The status cannot carry an HRESULT, so it is said once on standard error.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(error.code));
    WideOutput& err = StandardError();
    err.Write(L"ERROR: ");
    err.Write(error.message);
    err.Write(L" (");
    err.Write(Utf8ToWide(std::string_view(hex)));
    err.Write(L")");
    err.EndLine();
    return 1;
}
