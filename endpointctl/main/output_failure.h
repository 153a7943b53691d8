// A run whose output did not all arrive has failed, whatever its command
// made of it: the caller would otherwise take a part for the whole.
#pragma once

// Exit status of a run that would have succeeded but whose standard output
// could not be written in full.
inline constexpr int kOutputFailedStatus = 74;

// Hands on what is still gathered for standard output; if any of it, or of
// what was written before, did not arrive, says why in one line on standard
// error and returns kOutputFailedStatus in place of a success. A failure
// status of the run's own stands.
int StatusAfterOutput(int status);
