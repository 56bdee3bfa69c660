// Makes allocations fail on demand, to reach the paths where memory runs out.
#pragma once

namespace rbtest {

// While it lives, every allocation of the given forms after the first `skip` of them fails: a plain
// one throws std::bad_alloc, a nothrow one gives NULL.
class AllocationFailure
{
public:
    enum class Forms
    {
        kNothrow,  // `new (std::nothrow)` only
        kEvery,    // the plain form too (and the nothrow form, which takes its memory from it)
    };

    explicit AllocationFailure(long skip = 0, Forms forms = Forms::kEvery);
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;
};

// While it lives, every nothrow allocation after the first `skip` of them gives NULL.
class NothrowFailure : public AllocationFailure
{
public:
    explicit NothrowFailure(int skip = 0) : AllocationFailure(skip, Forms::kNothrow) {}
};

}  // namespace rbtest
