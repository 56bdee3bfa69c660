// File and printer sharing: the browse and share switches are the Enable of tagged rule-group links in
// a location's security setting. The defaults hold for every network adapter; per-adapter links carry
// the adapter's name in their network interface.
#pragma once

#include "InlineString.h"
#include "Lock.h"

#include <cstdint>

class IHalberdProfile;
class INetworkAdapterList;

struct NetBiosSharingRecord
{
    // Matched, letter case ignored, with the NpNiName of a link's network interface.
    CInlineString AdapterName;
    CInlineString AdapterDescription;
    // First octet in the lowest byte; 0 when not available.
    uint32_t AdapterIp = 0;
    // The NetworkInterfaceType code; 3 for an adapter the profile does not know yet.
    int32_t AdapterType = 3;
    int32_t AllowBrowse = 0;
    int32_t AllowShare = 0;
};

class INetBiosGuiConfig
{
public:
    virtual ~INetBiosGuiConfig() = default;
    // The profile's adapters and then the live ones it does not name. 0 with *count records written, or
    // -1 with *count the capacity needed.
    virtual int32_t GetSharing(IHalberdProfile* profile, INetworkAdapterList* adapters, const CInlineString& location,
                               NetBiosSharingRecord* records, int32_t capacity, int32_t* count) = 0;
    // Writes each record in order; failures are thrown, earlier records stay written.
    virtual void SetSharing(IHalberdProfile* profile, const CInlineString& location,
                            const NetBiosSharingRecord* records, int32_t count) = 0;
};

class CNetBiosGuiConfig final : public INetBiosGuiConfig
{
public:
    CNetBiosGuiConfig() = default;
    CNetBiosGuiConfig(const CNetBiosGuiConfig&) = delete;
    CNetBiosGuiConfig& operator=(const CNetBiosGuiConfig&) = delete;

    int32_t GetSharing(IHalberdProfile* profile, INetworkAdapterList* adapters, const CInlineString& location,
                       NetBiosSharingRecord* records, int32_t capacity, int32_t* count) override;
    void SetSharing(IHalberdProfile* profile, const CInlineString& location, const NetBiosSharingRecord* records,
                    int32_t count) override;

    // The default switches of the default location's setting: AllowBrowse and AllowShare only. Returns 0.
    int32_t GetDefaultSharing(IHalberdProfile* profile, NetBiosSharingRecord* record);
    void SetDefaultSharing(IHalberdProfile* profile, const NetBiosSharingRecord* record);

    // The adapters the profile names, from their browse links; 0, or -1 with *count the capacity needed.
    int32_t ReadSharing(IHalberdProfile* profile, const CInlineString& location, NetBiosSharingRecord* records,
                        int32_t capacity, int32_t* count);
    // One adapter's links: set when present, added (with their block links) when missing.
    void WriteSharing(IHalberdProfile* profile, const CInlineString& location, const NetBiosSharingRecord* record);

private:
    CCriticalSectionLock m_lock;
};

// Removes the browse, block, share and block links of the record's adapter. Takes no lock.
void RemoveSharingLinks(IHalberdProfile* profile, const CInlineString& location, const NetBiosSharingRecord* record);
