// The resident memory of this process, for benchmarks that measure a step's peak: ResetPeak, note
// VmRSS, run the step, and its peak growth is VmHWM less that.
#pragma once

namespace bench {

// A field of /proc/self/status in kilobytes (VmRSS, VmHWM), 0 when it cannot be read.
long StatusKilobytes(const char* field);

// Sets the resident high-water mark back to the present size.
void ResetPeak();

}  // namespace bench
