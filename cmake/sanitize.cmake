# The sanitizer build, as scripts/test --asan and scripts/fuzz make it:
#   cmake -C cmake/sanitize.cmake -S . -B build-asan
# Every library, test and fuzz target built once with AddressSanitizer and UndefinedBehaviorSanitizer by
# clang, the fuzz targets linked from the objects the tests link. Debug, so that assertions stay on (Qt's
# too), at -O1: the tests take half the time they take at -O0 (their own code stays at -O0, see
# tests/CMakeLists.txt); no frame left out and no tail call, so that every report's stack is the whole
# call chain, each frame with its file and line.
set(CMAKE_C_COMPILER clang CACHE STRING "")
set(CMAKE_CXX_COMPILER clang++ CACHE STRING "")
set(CMAKE_BUILD_TYPE Debug CACHE STRING "")
set(CMAKE_C_FLAGS_DEBUG "-O1 -g -fno-omit-frame-pointer -fno-optimize-sibling-calls" CACHE STRING "")
set(CMAKE_CXX_FLAGS_DEBUG "-O1 -g -fno-omit-frame-pointer -fno-optimize-sibling-calls" CACHE STRING "")
set(RULEBOARD_FUZZ ON CACHE BOOL "")
