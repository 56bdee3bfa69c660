// A location signature: one set of conditions by which the agent recognises a network location (the
// addresses of the gateway, DHCP, DNS and WINS servers and of the computer, the management-server
// connection, a network connection, host integrity, registry contents and the TPM). Carried data:
// read, kept, copied, dumped and written back; nothing here evaluates it.
#pragma once

#include "AlHostIntegrity.h"
#include "DmIo.h"
#include "Host.h"
#include "NetworkConnection.h"
#include "Opt.h"
#include "OwnedList.h"
#include "RegistryEntry.h"
#include "TpmDevice.h"

#include <cstdint>
#include <memory>

// Declared only: the private helpers take it by reference, so its definition is needed only where
// they are implemented.
class QorLoaderScope;

// Results are int32_t codes with values passed out through pointers, and a list's presence is kept
// apart from its host count. CAlSignature's copy reads its source only through these members, so
// any implementation can be a copy source.
class IAlSignature
{
public:
    // Virtual, so deleting through IAlSignature*, as DeleteInstance does, runs the derived
    // destructor.
    virtual ~IAlSignature() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IAlSignature* CreateNew() const = 0;
    // CAlSignature's version deletes whatever signature it is given, so the argument must come
    // from new, as CreateNew's result does.
    virtual void DeleteInstance(IAlSignature* signature) const = 0;
    virtual void ImportFromConfig(const IAlSignature* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;

    // CAlSignature returns 1 or 0 here, from list presence rather than from the host count; the
    // same holds for each Has member below.
    virtual int32_t HasGatewayAddress() const = 0;
    virtual uint32_t GetGatewayAddressCount() const = 0;
    virtual IHost* GetGatewayAddressAt(uint32_t index) const = 0;
    virtual void AddGatewayAddress(const IHost* host) = 0;
    virtual void InsertGatewayAddressAt(uint32_t index, const IHost* host) = 0;
    virtual void RemoveGatewayAddressAt(uint32_t index) = 0;
    virtual void RemoveAllGatewayAddresses() = 0;

    virtual int32_t HasDhcpServerAddress() const = 0;
    virtual uint32_t GetDhcpServerAddressCount() const = 0;
    virtual IHost* GetDhcpServerAddressAt(uint32_t index) const = 0;
    virtual void AddDhcpServerAddress(const IHost* host) = 0;
    virtual void InsertDhcpServerAddressAt(uint32_t index, const IHost* host) = 0;
    virtual void RemoveDhcpServerAddressAt(uint32_t index) = 0;
    virtual void RemoveAllDhcpServerAddresses() = 0;

    virtual int32_t HasLocalHostAddress() const = 0;
    virtual uint32_t GetLocalHostAddressCount() const = 0;
    virtual IHost* GetLocalHostAddressAt(uint32_t index) const = 0;
    virtual void AddLocalHostAddress(const IHost* host) = 0;
    virtual void InsertLocalHostAddressAt(uint32_t index, const IHost* host) = 0;
    virtual void RemoveLocalHostAddressAt(uint32_t index) = 0;
    virtual void RemoveAllLocalHostAddresses() = 0;
    // The local mode may be absent; CAlSignature's setter stores only 0 or 1.
    virtual int32_t GetLocalHostAddressMode(int32_t* mode) const = 0;
    virtual void SetLocalHostAddressMode(const int32_t* mode) = 0;

    virtual int32_t GetCmsConnectionStatus(int32_t* status) const = 0;
    virtual void SetCmsConnectionStatus(const int32_t* status) = 0;
    virtual int32_t GetNetworkConnection(INetworkConnection** connection) const = 0;
    virtual void SetNetworkConnection(const INetworkConnection* connection) = 0;

    virtual int32_t HasDnsServerAddress() const = 0;
    virtual uint32_t GetDnsServerAddressCount() const = 0;
    virtual IHost* GetDnsServerAddressAt(uint32_t index) const = 0;
    virtual void AddDnsServerAddress(const IHost* host) = 0;
    virtual void InsertDnsServerAddressAt(uint32_t index, const IHost* host) = 0;
    virtual void RemoveDnsServerAddressAt(uint32_t index) = 0;
    virtual void RemoveAllDnsServerAddresses() = 0;
    virtual int32_t GetDnsServerAddressMode(int32_t* mode) const = 0;
    virtual void SetDnsServerAddressMode(const int32_t* mode) = 0;

    virtual int32_t HasWinsServerAddress() const = 0;
    virtual uint32_t GetWinsServerAddressCount() const = 0;
    virtual IHost* GetWinsServerAddressAt(uint32_t index) const = 0;
    virtual void AddWinsServerAddress(const IHost* host) = 0;
    virtual void InsertWinsServerAddressAt(uint32_t index, const IHost* host) = 0;
    virtual void RemoveWinsServerAddressAt(uint32_t index) = 0;
    virtual void RemoveAllWinsServerAddresses() = 0;
    virtual int32_t GetWinsServerAddressMode(int32_t* mode) const = 0;
    virtual void SetWinsServerAddressMode(const int32_t* mode) = 0;

    virtual int32_t HasAlHostIntegrity() const = 0;
    virtual int32_t GetAlHostIntegrity(IAlHostIntegrity** criterion) const = 0;
    virtual void SetAlHostIntegrity(const IAlHostIntegrity* criterion) = 0;
    virtual int32_t HasRegistryEntry() const = 0;
    virtual int32_t GetRegistryEntry(IRegistryEntry** criterion) const = 0;
    virtual void SetRegistryEntry(const IRegistryEntry* criterion) = 0;
    virtual int32_t HasTpmDevice() const = 0;
    virtual int32_t GetTpmDevice(ITpmDevice** criterion) const = 0;
    virtual void SetTpmDevice(const ITpmDevice* criterion) = 0;
    // CAlSignature starts at 1 and writes the attribute only when it is 0.
    virtual int32_t GetInclude() const = 0;
    virtual void SetInclude(int32_t include) = 0;
};

// Match modes of the local, DNS and WINS lists.
constexpr int32_t MATCH_ALL_HOST_ADDR = 0;
// MATCH_ALL_HOST_ADDR, 0, is also the fallback for any unknown mode text or value.
constexpr int32_t MATCH_ANY_HOST_ADDR = 1;

// Holds one Hosts record per list in m_lists; the public per-list members are one-line forwards to
// private helpers taking a HostList, so the behaviour of all five lists lives in those helpers and
// in the kForms table.
class CAlSignature final : public IAlSignature
{
public:
    // The five host lists, in the order they are written, read, copied and dumped.
    enum class HostList : uint8_t
    {
        // The enumerator values 0 to 4 index both m_lists and kForms, so they must keep this order
        // and count.
        kGateway,
        kDhcp,
        kLocal,
        kDns,
        kWins,
    };
    // Sizes m_lists and kForms; must equal the number of HostList values.
    static constexpr int kHostLists = 5;

    // The member initializers give include 1, every list absent and no host-integrity criterion.
    CAlSignature() = default;

    void Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IAlSignature* CreateNew() const override;
    void DeleteInstance(IAlSignature* signature) const override { delete signature; }
    void ImportFromConfig(const IAlSignature* other) override;
    CInlineString Dump() const override;
    int32_t GetEnable(int32_t* enable) const override;
    void SetEnable(const int32_t* enable) override { m_enable.SetFrom(enable); }

    // Hosts added or removed never change whether a list is written: only an import or a copy does.
    int32_t HasGatewayAddress() const override { return Has(HostList::kGateway); }
    uint32_t GetGatewayAddressCount() const override { return Count(HostList::kGateway); }
    IHost* GetGatewayAddressAt(uint32_t index) const override { return At(HostList::kGateway, index); }
    // Appends by inserting at the current count.
    void AddGatewayAddress(const IHost* host) override { Add(HostList::kGateway, host); }
    void InsertGatewayAddressAt(uint32_t index, const IHost* host) override { Insert(HostList::kGateway, index, host); }
    void RemoveGatewayAddressAt(uint32_t index) override { RemoveAt(HostList::kGateway, index); }
    // Clears the hosts but keeps presence and mode, so the list is still written, as an empty
    // element.
    void RemoveAllGatewayAddresses() override { RemoveAll(HostList::kGateway); }

    int32_t HasDhcpServerAddress() const override { return Has(HostList::kDhcp); }
    uint32_t GetDhcpServerAddressCount() const override { return Count(HostList::kDhcp); }
    IHost* GetDhcpServerAddressAt(uint32_t index) const override { return At(HostList::kDhcp, index); }
    void AddDhcpServerAddress(const IHost* host) override { Add(HostList::kDhcp, host); }
    void InsertDhcpServerAddressAt(uint32_t index, const IHost* host) override { Insert(HostList::kDhcp, index, host); }
    void RemoveDhcpServerAddressAt(uint32_t index) override { RemoveAt(HostList::kDhcp, index); }
    void RemoveAllDhcpServerAddresses() override { RemoveAll(HostList::kDhcp); }

    int32_t HasLocalHostAddress() const override { return Has(HostList::kLocal); }
    uint32_t GetLocalHostAddressCount() const override { return Count(HostList::kLocal); }
    IHost* GetLocalHostAddressAt(uint32_t index) const override { return At(HostList::kLocal, index); }
    void AddLocalHostAddress(const IHost* host) override { Add(HostList::kLocal, host); }
    void InsertLocalHostAddressAt(uint32_t index, const IHost* host) override { Insert(HostList::kLocal, index, host); }
    void RemoveLocalHostAddressAt(uint32_t index) override { RemoveAt(HostList::kLocal, index); }
    void RemoveAllLocalHostAddresses() override { RemoveAll(HostList::kLocal); }
    // -1 while the mode is absent.
    int32_t GetLocalHostAddressMode(int32_t* mode) const override;
    // Stores 0 or 1 only; a copy from another signature, by contrast, stores the source's local
    // mode unchanged.
    void SetLocalHostAddressMode(const int32_t* mode) override { SetMode(HostList::kLocal, mode); }

    // -1 while the status is absent.
    int32_t GetCmsConnectionStatus(int32_t* status) const override { return m_cmsStatus.GetQuiet(status); }
    void SetCmsConnectionStatus(const int32_t* status) override { m_cmsStatus.SetFrom(status); }
    // -2 with NULL when no connection is held.
    int32_t GetNetworkConnection(INetworkConnection** connection) const override;
    void SetNetworkConnection(const INetworkConnection* connection) override;

    int32_t HasDnsServerAddress() const override { return Has(HostList::kDns); }
    uint32_t GetDnsServerAddressCount() const override { return Count(HostList::kDns); }
    IHost* GetDnsServerAddressAt(uint32_t index) const override { return At(HostList::kDns, index); }
    void AddDnsServerAddress(const IHost* host) override { Add(HostList::kDns, host); }
    void InsertDnsServerAddressAt(uint32_t index, const IHost* host) override { Insert(HostList::kDns, index, host); }
    void RemoveDnsServerAddressAt(uint32_t index) override { RemoveAt(HostList::kDns, index); }
    void RemoveAllDnsServerAddresses() override { RemoveAll(HostList::kDns); }
    // Always defined: 0 with the mode.
    int32_t GetDnsServerAddressMode(int32_t* mode) const override { return GetDefinedMode(HostList::kDns, mode); }
    // Same normalisation as the local setter: anything but MATCH_ANY_HOST_ADDR becomes
    // MATCH_ALL_HOST_ADDR.
    void SetDnsServerAddressMode(const int32_t* mode) override { SetMode(HostList::kDns, mode); }

    int32_t HasWinsServerAddress() const override { return Has(HostList::kWins); }
    uint32_t GetWinsServerAddressCount() const override { return Count(HostList::kWins); }
    IHost* GetWinsServerAddressAt(uint32_t index) const override { return At(HostList::kWins, index); }
    void AddWinsServerAddress(const IHost* host) override { Add(HostList::kWins, host); }
    void InsertWinsServerAddressAt(uint32_t index, const IHost* host) override { Insert(HostList::kWins, index, host); }
    void RemoveWinsServerAddressAt(uint32_t index) override { RemoveAt(HostList::kWins, index); }
    void RemoveAllWinsServerAddresses() override { RemoveAll(HostList::kWins); }
    // -1 only for a NULL pointer, like the DNS getter.
    int32_t GetWinsServerAddressMode(int32_t* mode) const override { return GetDefinedMode(HostList::kWins, mode); }
    void SetWinsServerAddressMode(const int32_t* mode) override { SetMode(HostList::kWins, mode); }

    // Held criteria stay owned by the signature; setters keep a copy of what they are given.
    int32_t HasAlHostIntegrity() const override { return m_hostIntegrity != nullptr ? 1 : 0; }
    // -2 with NULL when none is held.
    int32_t GetAlHostIntegrity(IAlHostIntegrity** criterion) const override;
    // NULL removes the criterion instead of failing.
    void SetAlHostIntegrity(const IAlHostIntegrity* criterion) override;
    int32_t HasRegistryEntry() const override { return m_registry.Get() != nullptr ? 1 : 0; }
    // -2 with NULL when none is held.
    int32_t GetRegistryEntry(IRegistryEntry** criterion) const override;
    // Copies into a new CRegistryEntry.
    void SetRegistryEntry(const IRegistryEntry* criterion) override;
    int32_t HasTpmDevice() const override { return m_tpm.Get() != nullptr ? 1 : 0; }
    // 0 also when no criterion is held.
    int32_t GetTpmDevice(ITpmDevice** criterion) const override;
    // Copies into a new CTpmDevice.
    void SetTpmDevice(const ITpmDevice* criterion) override;
    int32_t GetInclude() const override { return m_include; }
    // Any value is stored; only 0 changes what ExportToDm writes.
    void SetInclude(int32_t include) override { m_include = include; }

private:
    // One list's state: presence, optional match mode and the held hosts.
    struct Hosts
    {
        bool present = false;  // the list element exists, even when it holds no host
        // Optional so the local list can lack a mode; DNS and WINS use the same field but report
        // it without checking presence.
        rbkit::Opt<int32_t> mode;
        // Hosts are created through the class loader and held here; At returns the held pointers.
        rbkit::OwnedList<IHost> hosts;
    };

    // Casts the enum to its index without a range check; every HostList value is below kHostLists.
    Hosts& List(HostList list) { return m_lists[static_cast<int>(list)]; }
    const Hosts& List(HostList list) const { return m_lists[static_cast<int>(list)]; }
    // 1 or 0 from presence alone: a present list with no hosts still gives 1.
    int32_t Has(HostList list) const { return List(list).present ? 1 : 0; }
    uint32_t Count(HostList list) const { return List(list).hosts.Count(); }
    IHost* At(HostList list, uint32_t index) const;
    void Add(HostList list, const IHost* host);
    void Insert(HostList list, uint32_t index, const IHost* host);
    void RemoveAt(HostList list, uint32_t index);
    void RemoveAll(HostList list) { List(list).hosts.Clear(); }
    // Used by DNS and WINS: -1 only for a NULL pointer.
    int32_t GetDefinedMode(HostList list, int32_t* mode) const;
    void SetMode(HostList list, const int32_t* mode);

    // Writes one list's element, or nothing when the list is absent.
    void ExportHosts(rbkit::ElementOut& out, HostList list) const;
    // Reads the first element with the list's name; the loader creates each host.
    void ImportHosts(rbkit::ElementIn& in, HostList list, const QorLoaderScope& loader);
    // Reads at most one RegistryEntry; two or more fail the signature.
    void ImportRegistryEntry(rbkit::ElementIn& in);
    // Copies one list from any IAlSignature through the accessors in kForms.
    void CopyHosts(const IAlSignature& other, HostList list, const QorLoaderScope& loader);

    // Held as the concrete type because IAlHostIntegrity's destructor is protected and not
    // virtual, so a unique_ptr to the interface could not delete it.
    std::unique_ptr<CAlHostIntegrity> m_hostIntegrity;
    // Absent until imported, copied or set; HasTpmDevice tests for NULL.
    rbkit::OwnedChild<ITpmDevice> m_tpm;
    rbkit::OwnedChild<INetworkConnection> m_connection;
    // Optional: absent until read or set; ImportFromConfig passes NULL for a source without
    // Enable.
    rbkit::Opt<int32_t> m_enable;
    // Indexed by HostList.
    Hosts m_lists[kHostLists];
    // Absent unless a CmsConnection element or a setter supplied it; only then is it written and
    // dumped.
    rbkit::Opt<int32_t> m_cmsStatus;
    rbkit::OwnedChild<IRegistryEntry> m_registry;
    // 1 after construction and after Reset.
    int32_t m_include = 1;
};
