// A location: one network environment the agent may find the computer in, the security setting that
// applies there, and what recognises it (gateway hardware addresses and location signatures).
#pragma once

#include "AlSignature.h"
#include "ControlMode.h"
#include "DmIo.h"
#include "EAPAuthentication.h"
#include "HostIntegrity.h"
#include "KroCommunication.h"
#include "Opt.h"
#include "OwnedList.h"

#include <cstdint>

// One gateway hardware address, byte 0 first as written.
using GatewayMac = uint8_t[6];

// Interface of a profile location. Getters return pointers into the object's own storage, and
// setters copy what they are given.
class IHalberdLocation
{
public:
    virtual ~IHalberdLocation() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IHalberdLocation* CreateNew() const = 0;
    virtual void ImportFromConfig(const IHalberdLocation* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* out) const = 0;
    virtual void SetEnable(const int32_t* value) = 0;
    virtual int32_t GetExcludedFromAl(int32_t* out) const = 0;
    virtual void SetExcludedFromAl(const int32_t* value) = 0;
    virtual const char* GetName() const = 0;
    virtual int32_t SetName(const char* text) = 0;
    virtual const char* GetDescription() const = 0;
    virtual void SetDescription(const char* text) = 0;
    virtual const char* GetLocalSecuritySettingLink() const = 0;
    virtual int32_t SetLocalSecuritySettingLink(const char* text) = 0;
    virtual const char* GetSharingSettingLink() const = 0;
    virtual int32_t SetSharingSettingLink(const char* text) = 0;
    // Fills up to capacity entries and reports how many were copied and how many are held.
    virtual int32_t GetAlGatewayMacs(GatewayMac* entries, uint32_t capacity, uint32_t* copied,
                                     uint32_t* total) const = 0;
    // NULL entries removes all addresses, and count is capped at kMaxGatewayMacs.
    virtual void SetAlGatewayMacs(const GatewayMac* entries, uint32_t count) = 0;
    virtual IKroCommunication* GetKroCommunication() const = 0;
    virtual void SetKroCommunication(const IKroCommunication* child) = 0;
    virtual IHostIntegrity* GetHostIntegrity() const = 0;
    virtual void SetHostIntegrity(const IHostIntegrity* child) = 0;
    virtual IEAPAuthentication* GetEAPAuthentication() const = 0;
    virtual void SetEAPAuthentication(const IEAPAuthentication* child) = 0;
    virtual IControlMode* GetControlMode() const = 0;
    virtual void SetControlMode(const IControlMode* child) = 0;
    // 1 when at least one signature is held, otherwise 0.
    virtual int32_t HasAlSignatures() const = 0;
    virtual uint32_t GetAlSignatureCount() const = 0;
    virtual IAlSignature* GetAlSignatureAt(uint32_t index) const = 0;
    virtual void AddLocalHostAddress(const IAlSignature* signature) = 0;
    virtual void AddAlSignatureAt(uint32_t index, const IAlSignature* signature) = 0;
    virtual void RemoveAlSignatureAt(uint32_t index) = 0;
    virtual void RemoveAllAlSignatures() = 0;
    // Whether a Description was read or set, also an empty one, so that a copy writes what its source does.
    virtual bool HasDescription() const = 0;
};

class CHalberdLocation final : public IHalberdLocation
{
public:
    // Upper bound on gateway addresses, both on import from text and in SetAlGatewayMacs.
    static constexpr uint32_t kMaxGatewayMacs = 16;

    CHalberdLocation() = default;
    CHalberdLocation(const CHalberdLocation&) = delete;
    CHalberdLocation& operator=(const CHalberdLocation&) = delete;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IHalberdLocation* CreateNew() const override;
    void ImportFromConfig(const IHalberdLocation* other) override;
    CInlineString Dump() const override;
    int32_t GetEnable(int32_t* out) const override;
    // Takes a pointer so that the caller can pass an unset value.
    void SetEnable(const int32_t* value) override { m_enable.SetFrom(value); }
    int32_t GetExcludedFromAl(int32_t* out) const override;
    void SetExcludedFromAl(const int32_t* value) override { m_excludedFromAl.SetFrom(value); }
    const char* GetName() const override;
    int32_t SetName(const char* text) override;
    // Returns the text even when empty. Unlike GetName, it never returns NULL.
    const char* GetDescription() const override { return m_description.GetText(); }
    void SetDescription(const char* text) override;
    const char* GetLocalSecuritySettingLink() const override;
    int32_t SetLocalSecuritySettingLink(const char* text) override;
    const char* GetSharingSettingLink() const override;
    int32_t SetSharingSettingLink(const char* text) override;
    int32_t GetAlGatewayMacs(GatewayMac* entries, uint32_t capacity, uint32_t* copied,
                             uint32_t* total) const override;
    void SetAlGatewayMacs(const GatewayMac* entries, uint32_t count) override;
    IKroCommunication* GetKroCommunication() const override { return m_kroCommunication.Get(); }
    void SetKroCommunication(const IKroCommunication* child) override;
    IHostIntegrity* GetHostIntegrity() const override { return m_hostIntegrity.Get(); }
    void SetHostIntegrity(const IHostIntegrity* child) override;
    IEAPAuthentication* GetEAPAuthentication() const override { return m_eapAuthentication.Get(); }
    void SetEAPAuthentication(const IEAPAuthentication* child) override;
    IControlMode* GetControlMode() const override { return m_controlMode.Get(); }
    void SetControlMode(const IControlMode* child) override;
    int32_t HasAlSignatures() const override { return m_signatures.Count() != 0 ? 1 : 0; }
    uint32_t GetAlSignatureCount() const override { return m_signatures.Count(); }
    IAlSignature* GetAlSignatureAt(uint32_t index) const override;
    void AddLocalHostAddress(const IAlSignature* signature) override;
    void AddAlSignatureAt(uint32_t index, const IAlSignature* signature) override;
    void RemoveAlSignatureAt(uint32_t index) override;
    void RemoveAllAlSignatures() override { m_signatures.Clear(); }
    bool HasDescription() const override { return m_descriptionPresent; }

private:
    // Comma-joined text of the held addresses, used only when the presence flag is set.
    CInlineString GatewayText() const;
    // Parses comma-separated addresses into m_gatewayMacs. Any malformed or surplus group fails
    // through in.
    void ReadGatewayText(const rbkit::ElementIn& in, const char* text);

    // Owned copies, in document order. Export writes them in this order.
    rbkit::OwnedList<IAlSignature> m_signatures;
    CInlineString m_name;                 // at most 255 bytes; empty: none
    CInlineString m_description;          // at most 1,023 bytes
    CInlineString m_securitySettingLink;  // at most 1,023 bytes; empty: none
    CInlineString m_sharingSettingLink;   // at most 1,023 bytes
    // Only the first m_gatewayMacCount entries are meaningful. Reset and SetAlGatewayMacs zero the
    // rest.
    GatewayMac m_gatewayMacs[kMaxGatewayMacs] = {};
    // Kept apart from the count, so that "no AlGatewayMac value" and "addresses held" stay
    // distinct for export and GetAlGatewayMacs.
    bool m_gatewayMacsPresent = false;
    // Also true for an empty description read from a document or copied from a source that had
    // one.
    bool m_descriptionPresent = false;
    // Gates both export and GetSharingSettingLink. Text set without this flag stays hidden.
    bool m_sharingSettingLinkPresent = false;
    uint32_t m_gatewayMacCount = 0;
    // Initial values 1 and 0. Their presence decides whether Dump prints the value or " net set".
    rbkit::Opt<int32_t> m_enable{1};
    rbkit::Opt<int32_t> m_excludedFromAl{0};
    // Each is NULL when absent. Export, Dump and the getters all handle NULL.
    rbkit::OwnedChild<IKroCommunication> m_kroCommunication;
    rbkit::OwnedChild<IHostIntegrity> m_hostIntegrity;
    rbkit::OwnedChild<IControlMode> m_controlMode;
    rbkit::OwnedChild<IEAPAuthentication> m_eapAuthentication;
};
