/*
 * Computes a seeded 64-bit hash in the XXH64 manner over bytes fed in any number of pieces. Update
 * runs four accumulator lanes over each whole 32-byte stripe and keeps the rest in a 32-byte
 * buffer, so a stripe split across calls is completed before any new stripe is mixed. Final reads
 * the lanes and the buffer without changing them, so it may be called again after more Update
 * calls.
 */
#include "Fingerprint.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// Reads as little-endian on any host, so the same bytes give the same fingerprint on every
// machine.
uint64_t Read64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

uint32_t Read32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    return v;
}

uint64_t Round(uint64_t lane, uint64_t input)
{
    lane += input * kPrime2;
    return std::rotl(lane, 31) * kPrime1;
}

uint64_t Merge(uint64_t hash, uint64_t lane)
{
    hash ^= Round(0, lane);
    return hash * kPrime1 + kPrime4;
}

}  // namespace

// Each lane starts from a different offset of the seed; m_seed is kept because inputs under 32
// bytes never use the lanes in Final.
CFingerprint::CFingerprint(uint64_t seed)
    : m_lanes{seed + kPrime1 + kPrime2, seed + kPrime2, seed, seed - kPrime1}, m_seed(seed)
{
}

void CFingerprint::Update(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_total += size;
    // A partial stripe left by an earlier call is filled first; if this call cannot complete it,
    // all of its bytes are only buffered.
    if (m_pendingSize != 0) {
        const size_t take = size < 32 - m_pendingSize ? size : 32 - m_pendingSize;
        std::memcpy(m_pending + m_pendingSize, p, take);
        m_pendingSize += take;
        p += take;
        size -= take;
        if (m_pendingSize < 32)
            return;
        for (int i = 0; i < 4; ++i)
            m_lanes[i] = Round(m_lanes[i], Read64(m_pending + 8 * i));
        m_pendingSize = 0;
    }
    for (; size >= 32; p += 32, size -= 32) {
        m_lanes[0] = Round(m_lanes[0], Read64(p));
        m_lanes[1] = Round(m_lanes[1], Read64(p + 8));
        m_lanes[2] = Round(m_lanes[2], Read64(p + 16));
        m_lanes[3] = Round(m_lanes[3], Read64(p + 24));
    }
    // Fewer than 32 bytes remain here and the buffer is empty, so they always fit.
    std::memcpy(m_pending, p, size);
    m_pendingSize = size;
}

uint64_t CFingerprint::Final() const
{
    uint64_t hash;
    if (m_total >= 32) {
        hash = std::rotl(m_lanes[0], 1) + std::rotl(m_lanes[1], 7) + std::rotl(m_lanes[2], 12) +
               std::rotl(m_lanes[3], 18);
        for (const uint64_t lane : m_lanes)
            hash = Merge(hash, lane);
    } else {
        hash = m_seed + kPrime5;
    }
    // m_total counts every byte fed, including those already folded into the lanes; for 40 bytes,
    // 40 is added here and the last 8 then pass through the 8-byte loop.
    hash += m_total;
    const uint8_t* p = m_pending;
    size_t left = m_pendingSize;
    for (; left >= 8; p += 8, left -= 8) {
        hash ^= Round(0, Read64(p));
        hash = std::rotl(hash, 27) * kPrime1 + kPrime4;
    }
    if (left >= 4) {
        hash ^= uint64_t{Read32(p)} * kPrime1;
        hash = std::rotl(hash, 23) * kPrime2 + kPrime3;
        p += 4;
        left -= 4;
    }
    for (; left != 0; ++p, --left) {
        hash ^= *p * kPrime5;
        hash = std::rotl(hash, 11) * kPrime1;
    }
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    return hash;
}

uint64_t CFingerprint::Of(const void* data, size_t size, uint64_t seed)
{
    CFingerprint fingerprint(seed);
    fingerprint.Update(data, size);
    return fingerprint.Final();
}
