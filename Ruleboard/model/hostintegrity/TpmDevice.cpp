#include "TpmDevice.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

namespace {

// The vendor's text in the document; other values write an empty text.
const char* VendorText(int32_t vendor)
{
    switch (vendor)
    {
    case TPM_IBM:
        return "TPM_IBM";
    case TPM_BRIXO:
        return "TPM_Brixo";
    case TPM_ANY:
        return "TPM_ANY";
    default:
        return "";
    }
}

}  // namespace

void CTpmDevice::Reset()
{
    m_vendor = TPM_ANY;
    m_include = 1;
}

void CTpmDevice::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    if (dm == nullptr || parent == 0)
        Fail("CTpmDevice::ExportToDm: wrong parameters!");
    ElementOut out(dm, parent, "TPMDevice", "CTpmDevice::ExportToDm element failed");
    out.Text("Vendor", VendorText(m_vendor), "CTpmDevice::ExportToDm(): set TPM_DEVICE_VECTOR attribute failed");
    if (m_include == 0)
        out.Int("Include", 0, "CTpmDevice::ExportToDm(): set TPM_DEVICE_INCLUDE attribute failed");
    out.Close();
}

// Never throws: a Vendor that cannot be read is given back as the data manager's result, and the
// vendor stays TPM_ANY. Include is read either way, so that an excluding criterion stays excluding.
int32_t CTpmDevice::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    CInlineString vendor;
    const int32_t result = ReadTextUpTo(dm, h, "Vendor", 260, &vendor);
    if (result == DM_OK)
        m_vendor = vendor == "TPM_IBM" ? TPM_IBM : vendor == "TPM_Brixo" ? TPM_BRIXO : TPM_ANY;
    uint32_t include = 0;
    if (ReadUInt(dm, h, "Include", &include) == Got::kValue)
        m_include = static_cast<int32_t>(include);
    return result;
}

ITpmDevice* CTpmDevice::CreateNew() const
{
    return new (std::nothrow) CTpmDevice;
}

int32_t CTpmDevice::ImportFromConfig(const ITpmDevice* other)
{
    if (other != nullptr)
    {
        m_vendor = other->GetVendor();
        m_include = other->GetInclude();
    }
    return 0;
}

CInlineString CTpmDevice::Dump() const
{
    const char* vendor = *VendorText(m_vendor) != '\0' ? VendorText(m_vendor) : "TPM_ANY";
    const CInlineString text = CInlineString("TPM Device : ") + vendor;
    return m_include == 0 ? text + "Include : 0 " : text;
}
