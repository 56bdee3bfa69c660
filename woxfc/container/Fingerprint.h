// A fast 64-bit fingerprint of a file's bytes (the XXH64 function), to tell whether a file is still the
// one that was read. It guards against accidental change, not against a forger: whoever may write the
// file may write anything into it anyway.
#pragma once

#include <cstddef>
#include <cstdint>

class CFingerprint
{
public:
    explicit CFingerprint(uint64_t seed = 0);
    // Takes bytes in any pieces: the result is that of the whole.
    void Update(const void* data, size_t size);
    uint64_t Final() const;

    static uint64_t Of(const void* data, size_t size, uint64_t seed = 0);

private:
    uint64_t m_lanes[4];
    uint64_t m_seed;
    uint64_t m_total = 0;
    uint8_t m_pending[32];
    size_t m_pendingSize = 0;
};
