/*
 * Binds the profile session's document and root interfaces to a data manager and the configuration
 * model. A document loads through the container, which hands the file's text to a check that
 * imports it into the data manager. It saves by exporting the data manager's content to text and
 * writing that through the container. The backend creates these documents and asks its factory for
 * roots.
 */
#include "ContainerProfile.h"

#include "ConfiguredContainer.h"
#include "HalberdConfig.h"
#include "QorClassLoader.h"

#include <new>

namespace {

constexpr const char* kSourceName = "PlainProfile.XML";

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

int CContainerProfileDocument::Open(const char* path, CryptLoadReport& report)
{
    // A text that does not parse is damage like any other: the backup is tried.
    const CryptFile::TextCheck parse = [this](const CInlineString& text, std::string& why) {
        why = "its text is not a well-formed XML document";
        return m_dm->ImportFromStream(text.GetText(), text.GetLength(), kSourceName) == DM_OK;
    };
    CInlineString text;
    // Any nonzero result from the container becomes -1; the report holds the detail.
    return container::Load(path, text, &report, parse) == 0 ? 0 : -1;
}

int CContainerProfileDocument::Save(const char* path, CryptSaveGuard& guard)
{
    CInlineString text;
    if (m_dm->ExportToStream(text) != 0) {
        guard.reason = "the profile could not be turned into XML text";
        // 2 marks an export failure, reported before the container is touched.
        return 2;
    }
    const int result = container::Save(path, text, &guard);
    switch (result) {
    case 0: return 0;
    case CryptFile::kChangedSinceLoad: return kSaveChanged;
    case CryptFile::kNotDurable: return kSaveNotDurable;
    // Any other container failure becomes 3.
    default: return 3;
    }
}

std::unique_ptr<IProfileRoot> CHalberdConfigRoot::Create()
{
    IHalberdConfig* config = CreateHalberdConfig();
    IHalberdProfile* profile = config != nullptr ? config->GetProfile() : nullptr;
    if (profile == nullptr) {
        DeleteHalberdConfig(config);
        return nullptr;
    }
    // Without a root nothing would own the configuration, so it is deleted here. A null root then
    // comes back as an empty pointer.
    auto* root = new (std::nothrow) CHalberdConfigRoot(config, profile);
    if (root == nullptr)
        DeleteHalberdConfig(config);
    return std::unique_ptr<IProfileRoot>(root);
}

CHalberdConfigRoot::~CHalberdConfigRoot()
{
    DeleteHalberdConfig(m_config);
}

void CHalberdConfigRoot::ImportFromDm(IDataMan* dm, uint32_t handle)
{
    m_config->ImportFromDm(dm, handle);
}

void CHalberdConfigRoot::ExportToDm(IDataMan* dm, uint32_t parent) const
{
    m_config->ExportToDm(dm, parent);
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
    // An empty factory yields no root.
    return m_rootFactory ? m_rootFactory() : nullptr;
}
