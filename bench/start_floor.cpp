// The editor-start floor, run by editor_bench in a fresh process each round: it reads the profile with
// read(2), deciphers it and parses it, answers, and closes its output at once. A program of its own, so
// that loading it costs only what reading a profile needs (no toolkit to map and relocate), and its
// output is closed before the tree and the address space are torn down, which no start includes.
//   start_floor PROFILE PASS-PHRASE
#include "Floors.h"

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: start_floor PROFILE PASS-PHRASE\n");
        return 2;
    }
    const bench::FloorTree tree = bench::OpenFloor(argv[1], argv[2]);
    std::fputs("ok\n", stdout);
    std::fflush(stdout);
    ::close(STDOUT_FILENO);  // the parent's clock stops here
    ::_exit(0);
}
