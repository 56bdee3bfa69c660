// Makes allocations fail on demand, to reach the paths where memory runs out.
#pragma once

namespace rbtest {

// While it lives, every nothrow allocation after the first `skip` of them gives NULL.
class NothrowFailure
{
public:
    explicit NothrowFailure(int skip = 0);
    ~NothrowFailure();
    NothrowFailure(const NothrowFailure&) = delete;
    NothrowFailure& operator=(const NothrowFailure&) = delete;
};

// While it lives, every allocation after the first `skip` of them fails, the plain form too: it throws
// std::bad_alloc, and the nothrow form gives NULL.
class AllocationFailure
{
public:
    explicit AllocationFailure(long skip = 0);
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;
};

}  // namespace rbtest
