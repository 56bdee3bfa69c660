// The live network adapters of this machine, as the file-and-printer sharing adapter lists them beside
// the adapters a profile names. Entries are typed records; the provider bounds every field it reads.
#pragma once

#include "InlineString.h"

#include <cstdint>
#include <vector>

struct ifaddrs;

// NetworkInterfaceType codes the provider gives (the profile's own codes).
constexpr int32_t kAdapterTypeVpn = 1;
constexpr int32_t kAdapterTypeUnknown = 3;
constexpr int32_t kAdapterTypeEthernet = 4;
// Dial-up adapters: listed, but the sharing adapter passes over them.
constexpr int32_t kAdapterTypeDialUp = 5;

struct NetworkAdapterEntry
{
    int32_t type = kAdapterTypeUnknown;
    CInlineString name;
    CInlineString description;
    // IPv4 address, first octet in the lowest byte; 0 when the adapter has none.
    uint32_t ipAddress = 0;
    // Non-zero: show the name instead of the description.
    int32_t showName = 0;
};

class INetworkAdapterList
{
public:
    virtual ~INetworkAdapterList() = default;
    // Fills at most *count entries (the room in entries) and stores in *count the number filled and in
    // *available the number there are. A NULL entries only reports *available (and *count 0).
    // flags is always 0. 0, or -1 when the adapters cannot be listed (nothing is filled then).
    virtual int32_t EnumAdapters(NetworkAdapterEntry* entries, int32_t* count, int32_t* available,
                                 uint32_t flags) = 0;
};

// The adapters of this machine from getifaddrs: one entry per interface that is not a loopback, in
// the order the system lists them, with its first IPv4 address.
class CLinuxNetworkAdapterList final : public INetworkAdapterList
{
public:
    int32_t EnumAdapters(NetworkAdapterEntry* entries, int32_t* count, int32_t* available, uint32_t flags) override;
};

// Reads an interface's description (its alias, /sys/class/net/<name>/ifalias); "" when it has none.
using AdapterDescriptionReader = CInlineString (*)(const char* name);
CInlineString ReadInterfaceAlias(const char* name);

// The entries a getifaddrs list gives: what CLinuxNetworkAdapterList reports, without the system call.
std::vector<NetworkAdapterEntry> AdapterEntriesFrom(const ifaddrs* list,
                                                    AdapterDescriptionReader describe = ReadInterfaceAlias);

// A list of fixed entries, for tests and for callers that already hold the adapters.
class CFixedNetworkAdapterList final : public INetworkAdapterList
{
public:
    explicit CFixedNetworkAdapterList(std::vector<NetworkAdapterEntry> entries) : m_entries(std::move(entries)) {}
    int32_t EnumAdapters(NetworkAdapterEntry* entries, int32_t* count, int32_t* available, uint32_t flags) override;

private:
    std::vector<NetworkAdapterEntry> m_entries;
};
