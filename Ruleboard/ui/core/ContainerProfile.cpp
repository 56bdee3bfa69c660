#include "ContainerProfile.h"

#include "CryptFile.h"
#include "Settings.h"
#include "WoxException.h"

namespace {

constexpr const char* kSourceName = "PlainProfile.XML";

// The pass phrase and the optional built-in key of ruleboard.conf; false without a pass phrase.
bool ContainerKeys(CInlineString& passPhrase, CryptDefaultKey& defaultKey, bool& haveDefaultKey)
{
    if (settings::GetContainerPassPhrase(passPhrase) != 0)
        return false;
    haveDefaultKey = settings::GetContainerDefaultKey(defaultKey.bytes) == 0;
    return true;
}

}  // namespace

std::unique_ptr<CContainerProfileDocument> CContainerProfileDocument::Create()
{
    IDataMan* dm = CreateDataMan(nullptr);
    if (dm == nullptr)
        return nullptr;
    return std::unique_ptr<CContainerProfileDocument>(new CContainerProfileDocument(dm));
}

CContainerProfileDocument::~CContainerProfileDocument()
{
    DeleteDataMan(m_dm);
}

int CContainerProfileDocument::Open(const char* path)
{
    CInlineString passPhrase;
    CryptDefaultKey defaultKey {};
    bool haveDefaultKey = false;
    if (!ContainerKeys(passPhrase, defaultKey, haveDefaultKey))
        return -1;
    CInlineString text;
    if (CryptFile::Load(passPhrase.GetText(), path, text, haveDefaultKey ? &defaultKey : nullptr) != 0)
        return -1;
    return m_dm->ImportFromStream(text.GetText(), static_cast<uint32_t>(text.GetLength()), kSourceName) == 0 ? 0 : -1;
}

int CContainerProfileDocument::Save(const char* path)
{
    CInlineString text;
    if (m_dm->ExportToStream(text) != 0)
        return 2;
    CInlineString passPhrase;
    CryptDefaultKey defaultKey {};
    bool haveDefaultKey = false;
    if (!ContainerKeys(passPhrase, defaultKey, haveDefaultKey))
        return 3;
    return CryptFile::Save(passPhrase.GetText(), path, text, haveDefaultKey ? &defaultKey : nullptr) == 0 ? 0 : 3;
}

void CDocumentTextRoot::ImportFromDm(IDataMan* dm, uint32_t /*handle*/)
{
    CInlineString text;
    if (dm == nullptr || dm->ExportToStream(text) != 0)
        ThrowWoxException("import profile failed: the document cannot be read", 0, WoxSite::current());
    m_text.Assign(text);
}

void CDocumentTextRoot::ExportToDm(IDataMan* dm, uint32_t /*parent*/) const
{
    if (dm == nullptr ||
        dm->ImportFromStream(m_text.GetText(), static_cast<uint32_t>(m_text.GetLength()), kSourceName) != 0)
        ThrowWoxException("export profile failed", 0, WoxSite::current());
}

CContainerProfileBackend::CContainerProfileBackend(RootFactory rootFactory) : m_rootFactory(std::move(rootFactory))
{
}

std::unique_ptr<IProfileDocument> CContainerProfileBackend::CreateDocument()
{
    return CContainerProfileDocument::Create();
}

std::unique_ptr<IProfileRoot> CContainerProfileBackend::CreateRoot()
{
    if (m_rootFactory)
        return m_rootFactory();
    return std::make_unique<CDocumentTextRoot>();
}
