// The profile document on the real container and data manager, and the root that stands in for the
// object model's configuration root until that can be plugged in: it keeps the document's text as
// read and writes it back unchanged, so the editor opens and saves a profile without the model.
#pragma once

#include "ProfileSession.h"

#include <functional>

class CContainerProfileDocument : public IProfileDocument
{
public:
    // nullptr when the data manager cannot be made.
    static std::unique_ptr<CContainerProfileDocument> Create();
    ~CContainerProfileDocument() override;

    int Open(const char* path) override;
    IDataMan* GetDataMan() override { return m_dm; }
    int Save(const char* path) override;

private:
    explicit CContainerProfileDocument(IDataMan* dm) : m_dm(dm) {}
    IDataMan* m_dm;
};

class CDocumentTextRoot : public IProfileRoot
{
public:
    void ImportFromDm(IDataMan* dm, uint32_t handle) override;
    void ExportToDm(IDataMan* dm, uint32_t parent) const override;
    IHalberdProfile* GetProfile() override { return nullptr; }

private:
    CInlineString m_text;
};

// Documents on the container; roots from the factory given (the document-text root by default).
class CContainerProfileBackend : public IProfileBackend
{
public:
    using RootFactory = std::function<std::unique_ptr<IProfileRoot>()>;
    explicit CContainerProfileBackend(RootFactory rootFactory = nullptr);

    std::unique_ptr<IProfileDocument> CreateDocument() override;
    std::unique_ptr<IProfileRoot> CreateRoot() override;

private:
    RootFactory m_rootFactory;
};
