// The XML data manager: one document, walked and edited by element handles and slash-separated paths.
// Every operation returns 0 or one of the negative result codes below and never throws. A document
// holds at most 256 levels of elements, names of at most 50,000 bytes and values of at most 16,777,216
// bytes; the setters refuse what a parse would refuse, so that every exported text imports again.
#pragma once

#include "InlineString.h"

#include <cstdint>

// Result codes.
constexpr int32_t DM_OK = 0;
constexpr int32_t DM_ERROR = -1;                   // general failure; also a missing attribute or node
constexpr int32_t DM_INVALID_HANDLE = -6;          // handle out of range or already closed
constexpr int32_t DM_INVALID_FILE_NAME = -101;     // NULL/empty, unreadable, or no text to export
constexpr int32_t DM_INVALID_PATH = -102;          // empty path where one is needed, or nothing found
constexpr int32_t DM_INVALID_ATTRIBUTE_NAME = -103;
constexpr int32_t DM_BAD_VALUE_FORMAT = -104;
constexpr int32_t DM_BUFFER_TOO_SMALL = -105;      // the needed length is returned
constexpr int32_t DM_NO_DOCUMENT_ELEMENT = -106;
constexpr int32_t DM_NO_CHILD_NODES = -107;        // element values
constexpr int32_t DM_EMPTY_VALUE = -108;
constexpr int32_t DM_NO_CHILDREN_TO_ENUM = -109;   // enumeration
constexpr int32_t DM_NO_MORE_ITEMS = -110;         // also the result of the unnamed count
constexpr int32_t DM_EXPORT_NOT_WRITTEN = -111;
constexpr int32_t DM_ROOT_EXISTS = -112;
constexpr int32_t DM_ELEMENT_NOT_CREATED = -113;

// Value types of the typed readers and writers.
constexpr int32_t DM_TYPE_UINT32 = 0;  // uint32_t, stored as unsigned decimal text
constexpr int32_t DM_TYPE_BYTES = 1;   // a run of bytes, stored as two lower-case hex digits per byte
constexpr int32_t DM_TYPE_TEXT = 2;    // NUL-terminated UTF-8 text (any other type value reads as text)

// Handles: 100 is the root element, 0 means "nothing opened", and the parent 0xFFFFFFFF (-1) of
// CreateElement creates the document itself.
constexpr uint32_t DM_ROOT_HANDLE = 100;
constexpr uint32_t DM_NEW_DOCUMENT = 0xFFFFFFFFu;

class IDataMan
{
public:
    virtual ~IDataMan() = default;

    virtual int32_t CloseAll() = 0;
    virtual int32_t CreateEmpty(const char* rootName) = 0;
    virtual int32_t ExportToFile(const char* fileName) = 0;
    virtual int32_t ExportToStream(CInlineString& out) = 0;
    virtual int32_t ExportSubTreeToFile(uint32_t h, const char* fileName) = 0;
    virtual int32_t ExportSubTreeToStream(uint32_t h, CInlineString& out) = 0;
    virtual int32_t ImportFromFile(const char* fileName) = 0;
    virtual int32_t ImportFromStream(const char* text, uint32_t length, const char* sourceName) = 0;
    // New handle of the child node at childIndex (all node kinds count), or 0.
    virtual int32_t OpenElement(uint32_t h, uint32_t childIndex) = 0;
    // New handle of the element at the path from the root (a leading root name is skipped), 100 for
    // the root itself, or 0.
    virtual int32_t OpenElement(const char* path) = 0;
    virtual int32_t CloseElement(uint32_t h) = 0;
    virtual int32_t CreateElement(uint32_t parent, const char* path, int32_t* newHandle) = 0;
    virtual int32_t GetElementName(uint32_t h, char* buffer, uint32_t* length) = 0;
    virtual int32_t DeleteElement(uint32_t h, const char* path) = 0;
    virtual int32_t DeleteAttribute(uint32_t h, const char* path, const char* attributeName) = 0;
    virtual int32_t GetElementValue(uint32_t h, const char* path, int32_t type, uint32_t* length,
                                    void* buffer) = 0;
    // A text made only of blanks is refused (-1): a parse drops such text, so it would not read back.
    virtual int32_t SetElementValue(uint32_t h, const char* path, int32_t type, uint32_t length,
                                    const void* value) = 0;
    virtual int32_t GetElementCDATAValue(uint32_t h, const char* path, int32_t type, uint32_t* length,
                                         void* buffer) = 0;
    virtual int32_t SetElementCDATAValue(uint32_t h, const char* path, int32_t type, uint32_t length,
                                         const void* value) = 0;
    virtual int32_t GetAttributeValue(uint32_t h, const char* path, const char* attributeName, int32_t type,
                                      uint32_t* length, void* buffer) = 0;
    virtual int32_t setAttributeValue(uint32_t h, const char* path, const char* attributeName, int32_t type,
                                      uint32_t length, const void* value) = 0;
    // The index-th child element of any name. A successful call stores the count in *index; with a
    // NULL handle pointer only the count is stored, and the result is -110.
    virtual int32_t EnumElement(uint32_t h, const char* path, uint32_t* index, int32_t* childHandle) = 0;
    // The same over the child elements of that name (of every name when name is NULL); the count mode
    // returns 0.
    virtual int32_t EnumElement(uint32_t h, const char* path, const char* name, uint32_t* index,
                                int32_t* childHandle) = 0;
    // OpenElement by child index with a result code: -102 when no element was opened.
    virtual int32_t OpenChildElement(uint32_t h, uint32_t childIndex, int32_t* childHandle) = 0;
    // The value (not the name) of the index-th attribute; a successful call stores the count in *index.
    virtual int32_t EnumAttribute(uint32_t h, const char* path, uint32_t* index, char* buffer,
                                  uint32_t* length) = 0;
    virtual int32_t GetAttributeString(uint32_t h, const char* path, const char* attributeName,
                                       CInlineString& out) = 0;
    // The count mode of the unnamed EnumElement: stores the number of child elements of any name and
    // returns what that gives (-110 when counted, -109 for an element without child nodes).
    virtual int32_t CountChildElements(uint32_t h, const char* path, uint32_t* count) = 0;
};

// Creates a data manager with no document; NULL when none can be built. *status (when given) receives
// 0 on success and -1 otherwise.
IDataMan* CreateDataMan(int* status = nullptr);
// Destroys a data manager; NULL is ignored.
void DeleteDataMan(IDataMan* dataMan);

uint32_t GetDataManVersion();                   // 0x010003E9
int32_t IsDataManVersionSupported(uint32_t version);  // 1 when version <= GetDataManVersion(), else 0

// The trap of every pure virtual operation of the process: traces "Dataman: pure function exception."
// and aborts. Installed as the runtime's pure-virtual handler by this library.
[[noreturn]] void DataManPureCall();
