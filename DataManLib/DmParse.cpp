#include "DmParse.h"

#include "DmText.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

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
// leave nothing, a whitespace-only run of text between two pieces of markup is dropped as layout unless
// it holds a carriage return and stands next to a CDATA section or alone in its element, and what is
// left of a run of texts (or of CDATA sections) becomes one node.
class TreeBuilder
{
public:
    TreeBuilder(xmlParserCtxtPtr context, Document& doc) : m_context(context), m_doc(doc)
    {
        xmlSAXHandler* sax = context->sax;
        sax->startElement = [](void* c, const xmlChar* name, const xmlChar** attributes) {
            Guarded(c, [&](TreeBuilder& b) { b.StartElement(name, attributes); });
        };
        sax->endElement = [](void* c, const xmlChar*) { Guarded(c, [](TreeBuilder& b) { b.EndElement(); }); };
        sax->characters = [](void* c, const xmlChar* text, int length) {
            Guarded(c, [&](TreeBuilder& b) { b.Characters(text, length); });
        };
        sax->ignorableWhitespace = sax->characters;
        sax->cdataBlock = [](void* c, const xmlChar* text, int length) {
            Guarded(c, [&](TreeBuilder& b) { b.CData(text, length); });
        };
        sax->comment = [](void* c, const xmlChar*) { Guarded(c, [](TreeBuilder& b) { b.Boundary(); }); };
        sax->processingInstruction = [](void* c, const xmlChar*, const xmlChar*) {
            Guarded(c, [](TreeBuilder& b) { b.Boundary(); });
        };
        // A document type could declare entities; profiles have none, so the parse stops there.
        sax->internalSubset = [](void* c, const xmlChar*, const xmlChar*, const xmlChar*) {
            Of(c).Refuse("document type declarations are not accepted");
        };
        sax->externalSubset = nullptr;
        sax->reference = nullptr;
        context->_private = this;
    }

    Node* Root() const { return m_root; }
    // Why the builder stopped the parse, or NULL.
    const char* Refusal() const { return m_refusal; }
    int RefusalLine() const { return m_line; }
    int RefusalColumn() const { return m_column; }

private:
    // kBlank: kept blanks that are text when they are all the element holds, or part of a CDATA run when a
    // section follows.
    enum class Run { kNone, kBlank, kText, kCData };

    static TreeBuilder& Of(void* context)
    {
        return *static_cast<TreeBuilder*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }

    // Runs a step that may store into the document; running out of memory stops the parse.
    template <class Step>
    static void Guarded(void* context, Step&& step)
    {
        TreeBuilder& builder = Of(context);
        try {
            step(builder);
        } catch (const std::bad_alloc&) {
            builder.Refuse("out of memory");
        } catch (const std::length_error&) {
            builder.Refuse("out of memory");
        }
    }

    // The stored copy of a name from the parser's dictionary, which hands out one pointer per name.
    const char* Name(const xmlChar* name)
    {
        // The text is compared too, so that a name the dictionary did not hand out can never stand in.
        if (auto found = m_names.find(name); found != m_names.end() && std::strcmp(found->second, View(name).data()) == 0)
            return found->second;
        const char* stored = m_doc.Intern(View(name));
        m_names.insert_or_assign(name, stored);
        return stored;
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
        EndRun(true);
        if (m_depth == kMaxDepth)
            return Refuse("elements nested too deep");
        const std::string_view nameText = View(name);
        if (nameText.size() > kMaxNameLength)
            return Refuse("name too long");
        Node* element = m_doc.Make<Node>();
        element->text = Name(name);
        element->length = static_cast<uint32_t>(nameText.size());
        if (m_current != nullptr)
            AppendChild(m_current, element);
        else if (m_root == nullptr)
            m_root = element;  // anything after the document element is left out of the tree
        m_current = element;
        ++m_depth;
        Attribute** tail = &element->attributes;
        for (const xmlChar** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
            Attribute* attribute = NewAttribute(a[0], a[1]);
            if (attribute == nullptr)
                return;
            *tail = attribute;
            tail = &attribute->next;
        }
    }

    Attribute* NewAttribute(const xmlChar* name, const xmlChar* value)
    {
        std::string_view text = View(value);
        // The parser hands each '&' of an attribute value on as "&#38;".
        if (text.find('&') != std::string_view::npos) {
            m_scratch.clear();
            for (size_t at; (at = text.find("&#38;")) != std::string_view::npos; text.remove_prefix(at + 5))
                m_scratch.append(text.substr(0, at)).append(1, '&');
            m_scratch.append(text);
            text = m_scratch;
        }
        const std::string_view nameText = View(name);
        if (nameText.size() > kMaxNameLength) {
            Refuse("name too long");
            return nullptr;
        }
        if (text.size() > kMaxValueLength) {
            Refuse("value too long");
            return nullptr;
        }
        Attribute* attribute = m_doc.Make<Attribute>();
        attribute->name = Name(name);
        attribute->nameLength = static_cast<uint32_t>(nameText.size());
        m_doc.SetValue(attribute, text);
        return attribute;
    }

    void EndElement()
    {
        EndRun(m_current != nullptr && m_current->children != nullptr);
        if (m_current == nullptr)
            return;
        m_current = m_current->parent;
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
        m_run = Run::kCData;  // kept blanks before the section are the section's own
        m_value.append(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
    }

    // A comment, a processing instruction or CDATA ends a segment of text: a segment of blanks only is
    // layout and dropped, any other joins the run of text.
    void Boundary()
    {
        if (IsXmlWhitespace(m_segment)) {
            // A carriage return reaches these events only from a reference (the parser reads every line
            // end as a line feed), and no indentation is written so: blanks holding one were written on
            // purpose. Next to CDATA sections they are the sections' own, written outside them because
            // a section cannot hold a carriage return; alone in their element they are text; beside a child
            // element they are layout after all (EndRun).
            if (m_segment.find('\r') == std::string::npos) {
                m_segment.clear();
                return;
            }
            if (m_value.size() + m_segment.size() > kMaxValueLength)
                return Refuse("value too long");
            m_value.append(m_segment);
            m_segment.clear();
            if (m_run == Run::kNone)
                m_run = Run::kBlank;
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

    // Markup other than a comment or a processing instruction ends the run. Blanks alone are text only as
    // an element's whole content: next to a child element they are layout, carriage returns or not, so
    // that the children keep their places.
    void EndRun(bool childBeside)
    {
        Boundary();
        if (m_run == Run::kBlank && childBeside) {
            m_run = Run::kNone;
            m_value.clear();
        }
        Flush();
    }

    void Flush()
    {
        if (m_run == Run::kNone)
            return;
        const NodeKind kind = m_run == Run::kCData ? NodeKind::kCData : NodeKind::kText;
        m_run = Run::kNone;
        // Outside the root element there is no place for it.
        if (m_current != nullptr)
            AppendChild(m_current, m_doc.NewText(kind, m_value));
        m_value.clear();
    }

    xmlParserCtxtPtr m_context;
    Document& m_doc;
    std::unordered_map<const xmlChar*, const char*> m_names;
    Node* m_root = nullptr;
    Node* m_current = nullptr;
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

Node* ParseDocument(const char* text, size_t length, const char* url, Document& doc, ParseReport* report)
{
    doc.Clear();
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
    TreeBuilder builder(context, doc);

    // Errors must not be printed.
    const xmlStructuredErrorFunc savedHandler = xmlStructuredError;
    void* const savedContext = xmlStructuredErrorContext;
    xmlSetStructuredErrorFunc(nullptr, IgnoreError);
    xmlParseDocument(context);
    xmlSetStructuredErrorFunc(savedContext, savedHandler);

    // The parser's own document holds nothing of the text: only what it needs while parsing.
    xmlFreeDoc(context->myDoc);
    context->myDoc = nullptr;
    Node* root = context->wellFormed && builder.Refusal() == nullptr ? builder.Root() : nullptr;
    if (report != nullptr) {
        const xmlError* error = xmlCtxtGetLastError(context);
        if (builder.Refusal() != nullptr) {
            report->message = builder.Refusal();
            report->line = builder.RefusalLine();
            report->column = builder.RefusalColumn();
        } else if (root == nullptr && error != nullptr && error->message != nullptr) {
            report->message = error->message;
            report->line = error->line;
            report->column = error->int2;
        } else if (root == nullptr) {
            report->message = "not a well-formed document";
        }
        while (!report->message.empty() && report->message.back() == '\n')
            report->message.pop_back();
    }
    context->_private = nullptr;
    xmlFreeParserCtxt(context);
    if (root == nullptr)
        doc.Clear();
    doc.root = root;
    return root;
}

}  // namespace dataman
