#include "NothrowFailure.h"

#include <cstddef>
#include <new>

namespace {
bool g_armed = false;
int g_skip = 0;
}  // namespace

namespace rbtest {

NothrowFailure::NothrowFailure(int skip)
{
    g_armed = true;
    g_skip = skip;
}

NothrowFailure::~NothrowFailure()
{
    g_armed = false;
}

}  // namespace rbtest

// Replaces the library's nothrow form for the whole test program; the memory comes from the ordinary
// operator new, so the ordinary delete frees it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_armed && g_skip-- <= 0)
        return nullptr;
    try
    {
        return ::operator new(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
