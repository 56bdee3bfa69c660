// The agent's reverse name lookup: on or off and its tuning numbers. It also carries a mark, never
// written, that the lookup is on by the local registry; a marked setting stays out of the profile.
#pragma once

#include "DmIo.h"

#include <cstdint>

// Get methods store into their pointer and return a status. ImportFromConfig copies a value only
// when its getter returns 0, and the engine readers ignore the status.
class IReverseDnsSetting
{
public:
    virtual ~IReverseDnsSetting() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IReverseDnsSetting* CreateNew() const = 0;
    virtual void ImportFromConfig(const IReverseDnsSetting* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual void SetEnable(int32_t enable) = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetCacheSize(int32_t size) = 0;
    virtual int32_t GetCacheSize(int32_t* size) const = 0;
    virtual void SetNoNameCacheSize(int32_t size) = 0;
    virtual int32_t GetNoNameCacheSize(int32_t* size) const = 0;
    virtual void SetWaitPacketNum(int32_t count) = 0;
    virtual int32_t GetWaitPacketNum(int32_t* count) const = 0;
    virtual void SetRetryCount(int32_t count) = 0;
    virtual int32_t GetRetryCount(int32_t* count) const = 0;
    virtual void SetNameTTL(int32_t seconds) = 0;
    virtual int32_t GetNameTTL(int32_t* seconds) const = 0;
    virtual void SetNoNameTTL(int32_t seconds) = 0;
    virtual int32_t GetNoNameTTL(int32_t* seconds) const = 0;
    virtual void SetRequestThreshold(int32_t threshold) = 0;
    virtual int32_t GetRequestThreshold(int32_t* threshold) const = 0;
    virtual void SetRecoveryInterval(int32_t seconds) = 0;
    virtual int32_t GetRecoveryInterval(int32_t* seconds) const = 0;
    virtual void SetEnabledByRegistry(int32_t value) = 0;
    // GetEngineReverseDnsEnable falls back to this mark when Enable reads 0, so Enable 0 with mark
    // 1 gives the engine 1.
    virtual int32_t GetEnabledByRegistry(int32_t* value) const = 0;
};

// Holds nine optional numbers indexed by Value and a separate registry mark; CreateNew gives a
// fresh object with every default present.
class CReverseDnsSetting final : public IReverseDnsSetting
{
public:
    // Each value starts present at its default, e.g. CacheSize 1024, RetryCount 2 and NameTTL
    // 86400, with Enable present as 0.
    CReverseDnsSetting();

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    // Returns 0 on every path that reaches its end.
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IReverseDnsSetting* CreateNew() const override;
    // Self-import does nothing. A NULL source only clears Enable, leaving the tuning numbers and
    // the mark as they were.
    void ImportFromConfig(const IReverseDnsSetting* other) override;
    CInlineString Dump() const override;
    // Setters clamp; getters store the value also while it is absent (then -1).
    void SetEnable(int32_t enable) override { Set(kEnable, enable); }
    int32_t GetEnable(int32_t* enable) const override { return Get(kEnable, enable); }
    void SetCacheSize(int32_t size) override { Set(kCacheSize, size); }
    int32_t GetCacheSize(int32_t* size) const override { return Get(kCacheSize, size); }
    void SetNoNameCacheSize(int32_t size) override { Set(kNoNameCacheSize, size); }
    int32_t GetNoNameCacheSize(int32_t* size) const override { return Get(kNoNameCacheSize, size); }
    void SetWaitPacketNum(int32_t count) override { Set(kWaitPacketNum, count); }
    int32_t GetWaitPacketNum(int32_t* count) const override { return Get(kWaitPacketNum, count); }
    void SetRetryCount(int32_t count) override { Set(kRetryCount, count); }
    int32_t GetRetryCount(int32_t* count) const override { return Get(kRetryCount, count); }
    void SetNameTTL(int32_t seconds) override { Set(kNameTTL, seconds); }
    int32_t GetNameTTL(int32_t* seconds) const override { return Get(kNameTTL, seconds); }
    void SetNoNameTTL(int32_t seconds) override { Set(kNoNameTTL, seconds); }
    int32_t GetNoNameTTL(int32_t* seconds) const override { return Get(kNoNameTTL, seconds); }
    void SetRequestThreshold(int32_t threshold) override { Set(kRequestThreshold, threshold); }
    int32_t GetRequestThreshold(int32_t* threshold) const override { return Get(kRequestThreshold, threshold); }
    void SetRecoveryInterval(int32_t seconds) override { Set(kRecoveryInterval, seconds); }
    int32_t GetRecoveryInterval(int32_t* seconds) const override { return Get(kRecoveryInterval, seconds); }
    void SetEnabledByRegistry(int32_t value) override;
    int32_t GetEnabledByRegistry(int32_t* value) const override;

    // The values in document order.
    enum Value : uint32_t
    {
        // The only value Reset clears, and the only one Dump prints as signed; the others print as
        // unsigned.
        kEnable,
        // First tuning number: ImportFromDm and Dump loop from here to kValueCount, so a new
        // tuning value belongs after it and before kValueCount.
        kCacheSize,
        kNoNameCacheSize,
        kWaitPacketNum,
        kRetryCount,
        kNameTTL,
        kNoNameTTL,
        kRequestThreshold,
        kRecoveryInterval,
        // Sizes m_values; the cpp tables are checked against it by count only.
        kValueCount
    };

private:
    // Compares as unsigned against the table limit: NameTTL 1000000 stores 864000, and RetryCount
    // -3 becomes 4294967293 and stores 6. Enable's limit is UINT32_MAX, so it is never clamped.
    void Set(Value value, int32_t number);
    int32_t Get(Value value, int32_t* out) const;

    // The cpp tables kValues and kAccessors must follow this order; the static_asserts catch a
    // wrong length but not a wrong order.
    rbkit::Opt<int32_t> m_values[kValueCount];
    // Reset does not clear it, and ImportFromConfig takes it present or absent as the source has
    // it.
    rbkit::Opt<int32_t> m_enabledByRegistry;
};

class ISecurityEngineConfig;

// What the security engine reads of a configuration's reverse-DNS setting: the setting's stored values,
// or the defaults when the configuration, its security setting or the setting is missing. Enable is on
// also when the setting is marked on by the registry.
int32_t GetEngineReverseDnsEnable(ISecurityEngineConfig* config);
// Each returns the default only when no setting is found, otherwise what the getter stores, so a
// RetryCount set to 9 reads back as 6.
int32_t GetEngineReverseDnsCacheSize(ISecurityEngineConfig* config);
int32_t GetEngineReverseDnsNoNameCacheSize(ISecurityEngineConfig* config);
int32_t GetEngineReverseDnsWaitPacketNum(ISecurityEngineConfig* config);
int32_t GetEngineReverseDnsRetryCount(ISecurityEngineConfig* config);
int32_t GetEngineReverseDnsNameTTL(ISecurityEngineConfig* config);
int32_t GetEngineReverseDnsNoNameTTL(ISecurityEngineConfig* config);
int32_t GetEngineReverseDnsRequestThreshold(ISecurityEngineConfig* config);
int32_t GetEngineReverseDnsRecoveryInterval(ISecurityEngineConfig* config);
