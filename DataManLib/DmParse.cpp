#include "DmParse.h"

#include "DmText.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <cstring>
#include <string>
#include <string_view>

namespace dataman {

namespace {

void IgnoreError(void*, xmlErrorPtr) {}

std::string_view View(const xmlChar* text)
{
    return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(text));
}

const xmlChar* Xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// Builds the tree straight from the parser's events, keeping only what the data manager holds:
// elements, attributes, texts and CDATA sections. Names are taken as written (a prefix is part of the
// name, a namespace declaration is an attribute like any other), comments and processing instructions
// leave nothing, a whitespace-only run of text between two pieces of markup is dropped, and what is left
// of a run of texts (or of CDATA sections) becomes one node.
class TreeBuilder
{
public:
    explicit TreeBuilder(xmlParserCtxtPtr context) : m_context(context)
    {
        xmlSAXHandler* sax = context->sax;
        sax->startElement = [](void* c, const xmlChar* name, const xmlChar** attributes) {
            Of(c).StartElement(name, attributes);
        };
        sax->endElement = [](void* c, const xmlChar*) { Of(c).EndElement(); };
        sax->characters = [](void* c, const xmlChar* text, int length) { Of(c).Characters(text, length); };
        sax->ignorableWhitespace = sax->characters;
        sax->cdataBlock = [](void* c, const xmlChar* text, int length) { Of(c).CData(text, length); };
        sax->comment = [](void* c, const xmlChar*) { Of(c).Boundary(); };
        sax->processingInstruction = [](void* c, const xmlChar*, const xmlChar*) { Of(c).Boundary(); };
        // A document type could declare entities; profiles have none, so the parse stops there.
        sax->internalSubset = [](void* c, const xmlChar*, const xmlChar*, const xmlChar*) {
            Of(c).Refuse("document type declarations are not accepted");
        };
        sax->externalSubset = nullptr;
        sax->reference = nullptr;
        context->_private = this;
    }

    // Why the builder stopped the parse, or NULL.
    const char* Refusal() const { return m_refusal; }
    int RefusalLine() const { return m_line; }
    int RefusalColumn() const { return m_column; }

private:
    enum class Run { kNone, kText, kCData };

    static TreeBuilder& Of(void* context)
    {
        return *static_cast<TreeBuilder*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }

    void Refuse(const char* why)
    {
        if (m_refusal == nullptr) {
            m_refusal = why;
            m_line = xmlSAX2GetLineNumber(m_context);
            m_column = xmlSAX2GetColumnNumber(m_context);
        }
        xmlStopParser(m_context);
    }

    void StartElement(const xmlChar* name, const xmlChar** attributes)
    {
        xmlDoc* doc = m_context->myDoc;
        if (doc == nullptr)
            return Refuse("out of memory");
        EndRun();
        if (m_depth == kMaxDepth)
            return Refuse("elements nested too deep");
        if (View(name).size() > kMaxNameLength)
            return Refuse("name too long");
        // The name belongs to the parser's dictionary, which the document shares.
        xmlNode* element = xmlNewDocNodeEatName(doc, nullptr, const_cast<xmlChar*>(name), nullptr);
        if (element == nullptr)
            return Refuse("out of memory");
        AppendChild(m_current != nullptr ? m_current : reinterpret_cast<xmlNode*>(doc), element);
        m_current = element;
        ++m_depth;
        for (const xmlChar** a = attributes; a != nullptr && a[0] != nullptr; a += 2)
            if (!AddAttribute(element, a[0], a[1]))
                return;
    }

    bool AddAttribute(xmlNode* element, const xmlChar* name, const xmlChar* value)
    {
        std::string_view text = View(value);
        // The parser hands each '&' of an attribute value on as "&#38;".
        const bool decode = text.find('&') != std::string_view::npos;
        if (decode) {
            m_scratch.clear();
            for (size_t at; (at = text.find("&#38;")) != std::string_view::npos; text.remove_prefix(at + 5))
                m_scratch.append(text.substr(0, at)).append(1, '&');
            m_scratch.append(text);
            text = m_scratch;
        }
        if (View(name).size() > kMaxNameLength) {
            Refuse("name too long");
            return false;
        }
        if (text.size() > kMaxValueLength) {
            Refuse("value too long");
            return false;
        }
        // The name belongs to the parser's dictionary, which the document shares.
        if (xmlNewNsPropEatName(element, nullptr, const_cast<xmlChar*>(name),
                                decode ? Xml(m_scratch.c_str()) : value) == nullptr) {
            Refuse("out of memory");
            return false;
        }
        return true;
    }

    void EndElement()
    {
        EndRun();
        if (m_current == nullptr)
            return;
        xmlNode* parent = m_current->parent;
        m_current = parent != nullptr && parent->type == XML_ELEMENT_NODE ? parent : nullptr;
        --m_depth;
    }

    void Characters(const xmlChar* text, int length)
    {
        if (m_segment.size() + static_cast<size_t>(length) > kMaxValueLength)
            return Refuse("value too long");
        m_segment.append(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
    }

    void CData(const xmlChar* text, int length)
    {
        Boundary();
        if (m_run == Run::kText)
            Flush();
        if (m_value.size() + static_cast<size_t>(length) > kMaxValueLength)
            return Refuse("value too long");
        m_run = Run::kCData;
        m_value.append(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
    }

    // A comment, a processing instruction or CDATA ends a segment of text: a segment of blanks only is
    // dropped, any other joins the run of text.
    void Boundary()
    {
        if (IsXmlWhitespace(m_segment)) {
            m_segment.clear();
            return;
        }
        if (m_run == Run::kCData)
            Flush();
        if (m_value.size() + m_segment.size() > kMaxValueLength)
            return Refuse("value too long");
        if (m_value.empty())
            m_value.swap(m_segment);
        else
            m_value.append(m_segment);
        m_segment.clear();
        m_run = Run::kText;
    }

    // Markup other than a comment or a processing instruction ends the run.
    void EndRun()
    {
        Boundary();
        Flush();
    }

    void Flush()
    {
        if (m_run == Run::kNone)
            return;
        const auto length = static_cast<int>(m_value.size());
        xmlNode* node = m_run == Run::kText ? xmlNewDocTextLen(m_context->myDoc, Xml(m_value.c_str()), length)
                                            : xmlNewCDataBlock(m_context->myDoc, Xml(m_value.c_str()), length);
        m_run = Run::kNone;
        m_value.clear();
        if (node == nullptr)
            return Refuse("out of memory");
        if (m_current == nullptr) {
            xmlFreeNode(node);  // outside the root element: no place for it
            return;
        }
        AppendChild(m_current, node);
    }

    xmlParserCtxtPtr m_context;
    xmlNode* m_current = nullptr;
    size_t m_depth = 0;
    Run m_run = Run::kNone;
    std::string m_value;    // the run of text or CDATA not yet made a node
    std::string m_segment;  // text since the last piece of markup
    std::string m_scratch;
    const char* m_refusal = nullptr;
    int m_line = 0;
    int m_column = 0;
};

}  // namespace

void AppendChild(xmlNode* parent, xmlNode* child)
{
    child->parent = parent;
    child->prev = parent->last;
    if (parent->last != nullptr)
        parent->last->next = child;
    else
        parent->children = child;
    parent->last = child;
}

xmlDoc* ParseDocument(const char* text, size_t length, const char* url, ParseReport* report)
{
    if (text == nullptr || length > INT_MAX)
        return nullptr;
    xmlInitParser();
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(text, static_cast<int>(length));
    if (context == nullptr)
        return nullptr;
    if (url != nullptr && context->input != nullptr && context->input->filename == nullptr)
        context->input->filename = reinterpret_cast<char*>(xmlStrdup(Xml(url)));
    // The parser's own size and depth limits are lifted; the builder applies the document's limits,
    // which are the ones the setters apply. Network, document types and entities stay off. The
    // callbacks without namespaces report names and attributes as written.
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE |
                                   XML_PARSE_SAX1);
    TreeBuilder builder(context);

    // Errors must not be printed.
    const xmlStructuredErrorFunc savedHandler = xmlStructuredError;
    void* const savedContext = xmlStructuredErrorContext;
    xmlSetStructuredErrorFunc(nullptr, IgnoreError);
    xmlParseDocument(context);
    xmlSetStructuredErrorFunc(savedContext, savedHandler);

    xmlDoc* doc = context->myDoc;
    context->myDoc = nullptr;
    if (doc != nullptr && (!context->wellFormed || builder.Refusal() != nullptr)) {
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    if (report != nullptr) {
        const xmlError* error = xmlCtxtGetLastError(context);
        if (builder.Refusal() != nullptr) {
            report->message = builder.Refusal();
            report->line = builder.RefusalLine();
            report->column = builder.RefusalColumn();
        } else if (doc == nullptr && error != nullptr && error->message != nullptr) {
            report->message = error->message;
            report->line = error->line;
            report->column = error->int2;
        } else if (doc == nullptr) {
            report->message = "not a well-formed document";
        }
        while (!report->message.empty() && report->message.back() == '\n')
            report->message.pop_back();
    }
    context->_private = nullptr;
    xmlFreeParserCtxt(context);
    return doc;
}

}  // namespace dataman
