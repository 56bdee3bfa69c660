// Placeholder: every operation fails until the data manager is built.
#include "IDataMan.h"

namespace {
class CDataManStubImpl final : public IDataMan
{
public:
    int32_t CloseAll() override { return DM_ERROR; }
    int32_t CreateEmpty(const char*) override { return DM_ERROR; }
    int32_t ExportToFile(const char*) override { return DM_ERROR; }
    int32_t ExportToStream(CInlineString&) override { return DM_ERROR; }
    int32_t ExportSubTreeToFile(uint32_t, const char*) override { return DM_ERROR; }
    int32_t ExportSubTreeToStream(uint32_t, CInlineString&) override { return DM_ERROR; }
    int32_t ImportFromFile(const char*) override { return DM_ERROR; }
    int32_t ImportFromStream(const char*, uint32_t, const char*) override { return DM_ERROR; }
    int32_t OpenElement(uint32_t, uint32_t) override { return DM_ERROR; }
    int32_t OpenElement(const char*) override { return DM_ERROR; }
    int32_t CloseElement(uint32_t) override { return DM_ERROR; }
    int32_t CreateElement(uint32_t, const char*, int32_t*) override { return DM_ERROR; }
    int32_t GetElementName(uint32_t, char*, uint32_t*) override { return DM_ERROR; }
    int32_t DeleteElement(uint32_t, const char*) override { return DM_ERROR; }
    int32_t DeleteAttribute(uint32_t, const char*, const char*) override { return DM_ERROR; }
    int32_t GetElementValue(uint32_t, const char*, int32_t, uint32_t*, void*) override { return DM_ERROR; }
    int32_t SetElementValue(uint32_t, const char*, int32_t, uint32_t, const void*) override { return DM_ERROR; }
    int32_t GetElementCDATAValue(uint32_t, const char*, int32_t, uint32_t*, void*) override { return DM_ERROR; }
    int32_t SetElementCDATAValue(uint32_t, const char*, int32_t, uint32_t, const void*) override { return DM_ERROR; }
    int32_t GetAttributeValue(uint32_t, const char*, const char*, int32_t, uint32_t*, void*) override { return DM_ERROR; }
    int32_t setAttributeValue(uint32_t, const char*, const char*, int32_t, uint32_t, const void*) override { return DM_ERROR; }
    int32_t EnumElement(uint32_t, const char*, uint32_t*, int32_t*) override { return DM_ERROR; }
    int32_t EnumElement(uint32_t, const char*, const char*, uint32_t*, int32_t*) override { return DM_ERROR; }
    int32_t OpenChildElement(uint32_t, uint32_t, int32_t*) override { return DM_ERROR; }
    int32_t EnumAttribute(uint32_t, const char*, uint32_t*, char*, uint32_t*) override { return DM_ERROR; }
    int32_t GetAttributeString(uint32_t, const char*, const char*, CInlineString&) override { return DM_ERROR; }
    int32_t CountChildElements(uint32_t, const char*, uint32_t*) override { return DM_ERROR; }
};
}  // namespace

IDataMan* CreateDataMan(int* status)
{
    if (status != nullptr)
        *status = 0;
    return new CDataManStubImpl();
}

void DeleteDataMan(IDataMan* dataMan)
{
    delete dataMan;
}

uint32_t GetDataManVersion()
{
    return 0x010003E9u;
}

int32_t IsDataManVersionSupported(uint32_t version)
{
    return version <= GetDataManVersion() ? 1 : 0;
}

void DataManPureCall()
{
    __builtin_trap();
}
