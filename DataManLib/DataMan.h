// CDataMan: the data manager on a libxml2 tree.
#pragma once

#include "IDataMan.h"
#include "Lock.h"

#include <libxml/tree.h>

#include <string>
#include <string_view>
#include <vector>

namespace dataman {
// Names compare whole and case-sensitive; a prefix is part of the name.
inline bool NameIs(const xmlNode* node, std::string_view name)
{
    return node->name != nullptr ? std::string_view(reinterpret_cast<const char*>(node->name)) == name
                                 : name.empty();
}
}  // namespace dataman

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

private:
    // The children of an element that has element children, hung on the element itself (its _private
    // field) once they are reached by index, so that each step of a walk costs O(1). Kept up to date as
    // children are added and removed.
    // Where a walk over the child elements of one name stands, kept per parent and name, so that
    // opening the children of a name one after another costs one pass over the children in all, however
    // the reads inside each child interleave with it.
    struct NamedCursor
    {
        std::string name;
        uint32_t count = 0;     // child elements of that name
        uint32_t first = 0;     // position in elements of the first of them (when count > 0)
        uint32_t index = 0;     // the walk stands on the index-th of them...
        uint32_t position = 0;  // ...at this position in elements
    };

    struct ChildIndex
    {
        std::vector<xmlNode*> elements;  // the child elements
        std::vector<xmlNode*> nodes;     // every child node; empty while all of them are elements
        std::vector<NamedCursor> named;  // one per name asked for
    };

    // Where the last attribute enumeration stopped, so that the next index costs O(1).
    struct AttributeCursor
    {
        const xmlNode* element = nullptr;
        const xmlAttr* attribute = nullptr;
        uint32_t index = 0;
        uint32_t count = 0;
    };

    struct Found
    {
        xmlNode* node;
        bool found;
    };

    bool InRange(uint32_t h) const { return h - DM_ROOT_HANDLE < m_handles.size(); }
    // The element of a handle; NULL when out of range or closed.
    xmlNode* Entry(uint32_t h) const { return InRange(h) ? m_handles[h - DM_ROOT_HANDLE] : nullptr; }
    int32_t AddHandle(xmlNode* element);
    void Adopt(xmlDoc* doc);

    Found Lookup(xmlNode* start, const char* path);
    xmlNode* FirstChildElement(xmlNode* parent, std::string_view name);
    bool NameIs(const xmlNode* node, std::string_view name)
    {
        ++m_nameComparisons;
        return dataman::NameIs(node, name);
    }
    // NULL for an element without element children.
    ChildIndex* Children(xmlNode* element);
    // The number of child elements of that name, and the wanted-th of them (NULL when wanted >= count).
    struct Named
    {
        uint32_t count;
        xmlNode* node;
    };
    Named ChildNamed(xmlNode* element, const char* name, uint32_t wanted);
    void ChildAppended(xmlNode* parent, xmlNode* child);
    void ChildRemoved(xmlNode* parent, xmlNode* child);
    void FreeChildIndexes();

    // named: the named form (its count mode returns 0); name NULL matches every child element.
    int32_t Enumerate(uint32_t h, const char* path, bool named, const char* name, uint32_t* index,
                      int32_t* childHandle);
    int32_t ReadText(uint32_t h, const char* path, int32_t type, uint32_t* length, void* buffer,
                     xmlElementType kind);
    int32_t WriteText(uint32_t h, const char* path, int32_t type, uint32_t length, const void* value,
                      xmlElementType kind);
    int32_t OutputNode(CInlineString& out, const xmlNode* element);

    CCriticalSectionLock m_lock;
    xmlDoc* m_doc = nullptr;
    xmlNode* m_root = nullptr;
    std::string m_sourceName;
    std::vector<xmlNode*> m_handles;   // handle 100 + p is entry p; NULL when closed out of order
    std::vector<xmlNode*> m_detached;  // deleted subtrees, freed by CloseAll: handles may still point there
    std::vector<xmlNode*> m_indexed;   // the elements that carry a ChildIndex
    AttributeCursor m_attributes;
    uint64_t m_nameComparisons = 0;
};
