#include "NothrowFailure.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
bool g_armed = false;
bool g_every = false;
long g_skip = 0;
}  // namespace

namespace rbtest {

AllocationFailure::AllocationFailure(long skip, Forms forms)
{
    g_armed = true;
    g_every = forms == Forms::kEvery;
    g_skip = skip;
}

AllocationFailure::~AllocationFailure()
{
    g_armed = false;
}

}  // namespace rbtest

// Replaces the library's allocation functions for the whole test program: the plain form takes its
// memory from malloc (and the delete below gives it back there, as the sanitizers want the pair to
// match), and the nothrow form from the plain one.
void* operator new(std::size_t size)
{
    if (g_armed && g_every && g_skip-- <= 0)
        throw std::bad_alloc();
    if (void* memory = std::malloc(size != 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_armed && !g_every && g_skip-- <= 0)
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
