// Replaces a file's contents atomically: readers see the old file or the new
// one, never a part of either, and a failed write leaves the old one as it was.
#pragma once

#include <string>
#include <string_view>

#include "core_audio/com_api.h"

namespace sim {

// The file that a change to `path` must replace: through a symbolic link,
// the file it points to, so that the link itself survives. Sets errno when
// there is none.
bool ResolveTarget(const std::string& path, std::string& target);

// Writes `contents` to a new file beside `path` (beside the file it links to,
// for a symbolic link), flushes it to disk and renames it over the old file,
// keeping the old file's permission bits. Returns S_OK or the failure as an
// HRESULT (see HresultFromErrno).
HRESULT ReplaceFileAtomically(const std::string& path, std::string_view contents);

// Removes the temporary files that writers killed before their rename left
// beside `target` (a resolved path, no symbolic link). Call only while
// holding the file's lock, when no live writer has one there.
void RemoveStaleTemporaryFiles(const std::string& target);

// The HRESULT Windows would give for the same failure, E_FAIL for others.
HRESULT HresultFromErrno(int error);

}  // namespace sim
