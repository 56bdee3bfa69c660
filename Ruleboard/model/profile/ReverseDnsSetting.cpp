#include "ReverseDnsSetting.h"

#include "ElementKit.h"
#include "SecurityEngineConfig.h"

#include <new>

using namespace rbkit;

namespace {

struct Tuning
{
    const char* attribute;
    int32_t initial;
    uint32_t limit;         // a larger number, or any negative one, is stored as the limit (Enable: none)
    const char* setFailed;  // export: the write failed
    const char* dumpLabel;
};

// By CReverseDnsSetting::Value.
constexpr Tuning kValues[] = {
    {"Enable", 0, UINT32_MAX, "set REVERSEDNS_ATRRIBUTE_ENABLE failed", "\nEnable:\t"},
    {"CacheSize", 1024, 65535, "set REVERSEDNS_ATRRIBUTE_CACHESIZE failed", "\nCachenSize: "},
    {"NoNameCacheSize", 1024, 65535, "set REVERSEDNS_ATRRIBUTE_NONAMECACHESIZE failed", "\nNoNameCacheSize: "},
    {"WaitPacketNum", 128, 1023, "set REVERSEDNS_ATRRIBUTE_WAITPACKETNUM failed", "\nWaitPacketNum: "},
    {"RetryCount", 2, 6, "set REVERSEDNS_ATRRIBUTE_RETRYCOUNT failed", "\nRetryCount: "},
    {"NameTTL", 86400, 864000, "set REVERSEDNS_ATRRIBUTE_NAMETTL failed", "\nNameTTL: "},
    {"NoNameTTL", 300, 864000, "set REVERSEDNS_ATRRIBUTE_NONAMETTL failed", "\nNoNameTTL: "},
    {"RequestThreshold", 128, 65535, "set REVERSEDNS_ATRRIBUTE_REQUESTTHRESHOLD failed", "\nRequestThreshold: "},
    {"RecoveryInterval", 180, 65535, "set REVERSEDNS_ATRRIBUTE_RECOVERYINTERVAL failed", "\nRecoveryInterval: "},
};
static_assert(sizeof kValues / sizeof kValues[0] == CReverseDnsSetting::kValueCount);

using Getter = int32_t (IReverseDnsSetting::*)(int32_t*) const;
using Setter = void (IReverseDnsSetting::*)(int32_t);
constexpr struct
{
    Getter get;
    Setter set;
} kAccessors[] = {
    {&IReverseDnsSetting::GetEnable, &IReverseDnsSetting::SetEnable},
    {&IReverseDnsSetting::GetCacheSize, &IReverseDnsSetting::SetCacheSize},
    {&IReverseDnsSetting::GetNoNameCacheSize, &IReverseDnsSetting::SetNoNameCacheSize},
    {&IReverseDnsSetting::GetWaitPacketNum, &IReverseDnsSetting::SetWaitPacketNum},
    {&IReverseDnsSetting::GetRetryCount, &IReverseDnsSetting::SetRetryCount},
    {&IReverseDnsSetting::GetNameTTL, &IReverseDnsSetting::SetNameTTL},
    {&IReverseDnsSetting::GetNoNameTTL, &IReverseDnsSetting::SetNoNameTTL},
    {&IReverseDnsSetting::GetRequestThreshold, &IReverseDnsSetting::SetRequestThreshold},
    {&IReverseDnsSetting::GetRecoveryInterval, &IReverseDnsSetting::SetRecoveryInterval},
};
static_assert(sizeof kAccessors / sizeof kAccessors[0] == CReverseDnsSetting::kValueCount);

}  // namespace

CReverseDnsSetting::CReverseDnsSetting()
{
    for (uint32_t i = 0; i < kValueCount; ++i)
        m_values[i] = Opt<int32_t>(kValues[i].initial);
}

// Only Enable: the tuning numbers keep what they hold.
void CReverseDnsSetting::Reset()
{
    m_values[kEnable].Clear();
}

int32_t CReverseDnsSetting::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "ReverseDNS", "create REVERSEDNS_KEYWORD element failed");
    for (uint32_t i = 0; i < kValueCount; ++i)
        out.Int(kValues[i].attribute, m_values[i], kValues[i].setFailed);
    return out.Close();
}

// No reset first: the security setting always imports into a new object. Enable is taken as read; a
// tuning number goes through its setter; a tuning number that cannot be read is skipped.
int32_t CReverseDnsSetting::ImportFromDm(IDataMan* dm, DmHandle h)
{
    ElementIn in(dm, h, this);
    in.Int("Enable", &m_values[kEnable],
           "get <SecuritySetting> subelement <ReverseDNS Enable = ?> failed due to bad value");
    for (uint32_t i = kCacheSize; i < kValueCount; ++i)
    {
        int32_t number = 0;
        if (in.Int(kValues[i].attribute, &number) == Got::kValue)
            Set(static_cast<Value>(i), number);
    }
    return 0;
}

IReverseDnsSetting* CReverseDnsSetting::CreateNew() const
{
    return new (std::nothrow) CReverseDnsSetting;
}

// Each value the source reports present goes through this object's setter; the others stay as they
// are. The registry mark is the source's, so that a copy is written exactly when the source is.
void CReverseDnsSetting::ImportFromConfig(const IReverseDnsSetting* other)
{
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        return;
    for (const auto& accessor : kAccessors)
    {
        int32_t number = 0;
        if ((other->*accessor.get)(&number) == 0)
            (this->*accessor.set)(number);
    }
    int32_t mark = 0;
    if (other->GetEnabledByRegistry(&mark) == 0)
        m_enabledByRegistry.Set(mark);
    else
        m_enabledByRegistry.Clear();
}

// Every value shows, present or not; the registry mark does not.
CInlineString CReverseDnsSetting::Dump() const
{
    CInlineString text = CInlineString("\n===========ReverseDNS============\n") + kValues[kEnable].dumpLabel +
                         static_cast<int>(m_values[kEnable].Value());
    for (uint32_t i = kCacheSize; i < kValueCount; ++i)
        text = text + kValues[i].dumpLabel + static_cast<uint32_t>(m_values[i].Value());
    return text + "\n";
}

// The security setting marks a setting that the registry turns on; the mark goes to the trace, never to
// a console.
void CReverseDnsSetting::SetEnabledByRegistry(int32_t value)
{
    m_enabledByRegistry.Set(value);
    TraceMessage(CInlineString("new dns setaid :"));
}

int32_t CReverseDnsSetting::GetEnabledByRegistry(int32_t* value) const
{
    return m_enabledByRegistry.GetStrictOrDefault(value, nullptr, -1);
}

void CReverseDnsSetting::Set(Value value, int32_t number)
{
    const uint32_t limit = kValues[value].limit;
    m_values[value].Set(static_cast<uint32_t>(number) > limit ? static_cast<int32_t>(limit) : number);
}

int32_t CReverseDnsSetting::Get(Value value, int32_t* out) const
{
    return m_values[value].GetStrictOrDefault(out, nullptr, -1);
}

namespace {

const IReverseDnsSetting* EngineSetting(ISecurityEngineConfig* config)
{
    const ISecuritySetting* setting = config != nullptr ? config->GetSecuritySetting() : nullptr;
    IReverseDnsSetting* reverseDns = nullptr;
    if (setting == nullptr || setting->GetReverseDns(&reverseDns) != 0)
        return nullptr;
    return reverseDns;
}

// The stored value of one, or its default without a setting.
int32_t EngineValue(ISecurityEngineConfig* config, CReverseDnsSetting::Value value)
{
    int32_t number = kValues[value].initial;
    if (const IReverseDnsSetting* setting = EngineSetting(config))
    {
        const Getter get = kAccessors[value].get;
        (setting->*get)(&number);
    }
    return number;
}

}  // namespace

int32_t GetEngineReverseDnsEnable(ISecurityEngineConfig* config)
{
    const IReverseDnsSetting* setting = EngineSetting(config);
    if (setting == nullptr)
        return 0;
    int32_t enable = 0;
    setting->GetEnable(&enable);
    if (enable != 0)
        return enable;
    int32_t mark = 0;
    setting->GetEnabledByRegistry(&mark);
    return mark;
}

int32_t GetEngineReverseDnsCacheSize(ISecurityEngineConfig* config)
{
    return EngineValue(config, CReverseDnsSetting::kCacheSize);
}

int32_t GetEngineReverseDnsNoNameCacheSize(ISecurityEngineConfig* config)
{
    return EngineValue(config, CReverseDnsSetting::kNoNameCacheSize);
}

int32_t GetEngineReverseDnsWaitPacketNum(ISecurityEngineConfig* config)
{
    return EngineValue(config, CReverseDnsSetting::kWaitPacketNum);
}

int32_t GetEngineReverseDnsRetryCount(ISecurityEngineConfig* config)
{
    return EngineValue(config, CReverseDnsSetting::kRetryCount);
}

int32_t GetEngineReverseDnsNameTTL(ISecurityEngineConfig* config)
{
    return EngineValue(config, CReverseDnsSetting::kNameTTL);
}

int32_t GetEngineReverseDnsNoNameTTL(ISecurityEngineConfig* config)
{
    return EngineValue(config, CReverseDnsSetting::kNoNameTTL);
}

int32_t GetEngineReverseDnsRequestThreshold(ISecurityEngineConfig* config)
{
    return EngineValue(config, CReverseDnsSetting::kRequestThreshold);
}

int32_t GetEngineReverseDnsRecoveryInterval(ISecurityEngineConfig* config)
{
    return EngineValue(config, CReverseDnsSetting::kRecoveryInterval);
}
