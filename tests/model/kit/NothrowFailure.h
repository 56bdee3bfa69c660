// Makes `new (std::nothrow)` give NULL on demand, to reach the paths where memory runs out.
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

}  // namespace rbtest
