// CDataMan: the data manager on its own document tree (DmTree.h).
#pragma once

#include "DmTree.h"
#include "IDataMan.h"
#include "Lock.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CDataMan final : public IDataMan
{
public:
    CDataMan();
    CDataMan(const CDataMan&) = delete;
    CDataMan& operator=(const CDataMan&) = delete;
    ~CDataMan() override;

    int32_t CloseAll() override;
    int32_t CreateEmpty(const char* rootName) override;
    int32_t ExportToFile(const char* fileName) override;
    int32_t ExportToStream(CInlineString& out) override;
    int32_t ExportSubTreeToFile(uint32_t h, const char* fileName) override;
    int32_t ExportSubTreeToStream(uint32_t h, CInlineString& out) override;
    int32_t ImportFromFile(const char* fileName) override;
    int32_t ImportFromStream(const char* text, uint32_t length, const char* sourceName) override;
    int32_t OpenElement(uint32_t h, uint32_t childIndex) override;
    int32_t OpenElement(const char* path) override;
    int32_t CloseElement(uint32_t h) override;
    int32_t CreateElement(uint32_t parent, const char* path, int32_t* newHandle) override;
    int32_t GetElementName(uint32_t h, char* buffer, uint32_t* length) override;
    int32_t DeleteElement(uint32_t h, const char* path) override;
    int32_t DeleteAttribute(uint32_t h, const char* path, const char* attributeName) override;
    int32_t GetElementValue(uint32_t h, const char* path, int32_t type, uint32_t* length, void* buffer) override;
    int32_t SetElementValue(uint32_t h, const char* path, int32_t type, uint32_t length, const void* value) override;
    int32_t GetElementCDATAValue(uint32_t h, const char* path, int32_t type, uint32_t* length,
                                 void* buffer) override;
    int32_t SetElementCDATAValue(uint32_t h, const char* path, int32_t type, uint32_t length,
                                 const void* value) override;
    int32_t GetAttributeValue(uint32_t h, const char* path, const char* attributeName, int32_t type,
                              uint32_t* length, void* buffer) override;
    int32_t setAttributeValue(uint32_t h, const char* path, const char* attributeName, int32_t type,
                              uint32_t length, const void* value) override;
    int32_t EnumElement(uint32_t h, const char* path, uint32_t* index, int32_t* childHandle) override;
    int32_t EnumElement(uint32_t h, const char* path, const char* name, uint32_t* index,
                        int32_t* childHandle) override;
    int32_t OpenChildElement(uint32_t h, uint32_t childIndex, int32_t* childHandle) override;
    int32_t EnumAttribute(uint32_t h, const char* path, uint32_t* index, char* buffer, uint32_t* length) override;
    int32_t GetAttributeString(uint32_t h, const char* path, const char* attributeName, CInlineString& out) override;
    int32_t CountChildElements(uint32_t h, const char* path, uint32_t* count) override;

    // How many element names were compared with a name asked for since the data manager was made:
    // lets a test hold that a walk costs what it should.
    uint64_t NameComparisons() const { return m_nameComparisons; }
    // How many child nodes the walks by position and the counts stepped over, likewise.
    uint64_t ChildSteps() const { return m_steps; }
    // The memory the document holds (0 without one).
    size_t DocumentBytes() const { return m_doc.Bytes(); }

private:
    using Node = dataman::Node;

    using ChildIndex = dataman::ChildIndex;
    using Cursor = dataman::Cursor;
    using NamedCursor = dataman::NamedCursor;

    // Where the last attribute enumeration stopped, so that the next index costs O(1).
    struct AttributeCursor
    {
        const Node* element = nullptr;
        const dataman::Attribute* attribute = nullptr;
        uint32_t index = 0;
        uint32_t count = 0;
    };

    struct Found
    {
        Node* node;
        bool found;
    };

    bool InRange(uint32_t h) const { return h - DM_ROOT_HANDLE < m_handles.size(); }
    // The element of a handle; NULL when out of range or closed.
    Node* Entry(uint32_t h) const { return InRange(h) ? m_handles[h - DM_ROOT_HANDLE] : nullptr; }
    int32_t AddHandle(Node* element);
    void Adopt(Node* root);

    Found Lookup(Node* start, const char* path);
    Node* FirstChildElement(Node* parent, std::string_view name);
    // The first child element of the stored name.
    Node* FirstChildNamed(Node* parent, const char* stored);
    // The document's copy of a name that passes IsXmlName (stored now if it was not), or nothing for a
    // name that does not; the check is made once per stored name. Throws std::bad_alloc.
    std::optional<dataman::StoredName> CheckedName(std::string_view name);
    // Names are stored once per document: two are the same name when they are the same pointer.
    bool NameIs(const Node* node, const char* name)
    {
        ++m_nameComparisons;
        return node->text == name;
    }
    ChildIndex* Index(Node* element);
    ChildIndex* Counted(Node* element);
    // The number of child elements of that name, and the wanted-th of them (NULL when wanted >= count).
    struct Named
    {
        uint32_t count;
        Node* node;
    };
    Named ChildNamed(Node* element, const char* name, uint32_t wanted);
    void ChildAppended(Node* parent, Node* child);
    void ChildRemoved(Node* parent);

    // named: the named form (its count mode returns 0); name NULL matches every child element.
    int32_t Enumerate(uint32_t h, const char* path, bool named, const char* name, uint32_t* index,
                      int32_t* childHandle);
    int32_t ReadText(uint32_t h, const char* path, int32_t type, uint32_t* length, void* buffer,
                     dataman::NodeKind kind);
    int32_t WriteText(uint32_t h, const char* path, int32_t type, uint32_t length, const void* value,
                      dataman::NodeKind kind);
    int32_t OutputNode(CInlineString& out, const Node* element);

    CCriticalSectionLock m_lock;
    dataman::Document m_doc;
    Node* m_root = nullptr;
    std::string m_sourceName;
    std::vector<Node*> m_handles;  // handle 100 + p is entry p; NULL when closed out of order
    AttributeCursor m_attributes;
    uint64_t m_nameComparisons = 0;
    uint64_t m_steps = 0;
};
