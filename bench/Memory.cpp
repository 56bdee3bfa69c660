/*
 * Reads this process's memory figures from procfs: named fields of /proc/self/status, and a peak
 * reset through /proc/self/clear_refs that later VmHWM readings start from.
 */
#include "Memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

long StatusKilobytes(const char* field)
{
    long kb = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t n = std::strlen(field);
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
                kb = std::atol(line + n + 1);
                break;
            }
        std::fclose(status);
    }
    return kb;
}

void ResetPeak()
{
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::write(fd, "5", 1) != 1)
        std::fprintf(stderr, "bench: the resident peak cannot be reset\n");
    if (fd >= 0)
        ::close(fd);
}

}  // namespace bench
