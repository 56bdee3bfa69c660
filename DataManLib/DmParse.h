// Reading a document: libxml2 from memory with nothing fetched, no document type and no entity
// expansion, errors captured instead of printed, and the data manager's own tree built from its events.
#pragma once

#include "DmTree.h"

#include <cstddef>
#include <string>

namespace dataman {

struct ParseReport
{
    std::string message;  // the parser's reason, empty on success
    int line = 0;
    int column = 0;
};

// Builds the text's tree in doc (emptied first) and gives its root element; NULL when the text is no
// document (doc left empty). Comments, processing instructions and whitespace-only text leave no node,
// adjacent texts (and adjacent CDATA sections) are joined, names are kept as written (a prefix is part
// of the name, a namespace declaration is an attribute), and the limits of DmText.h apply.
Node* ParseDocument(const char* text, size_t length, const char* url, Document& doc, ParseReport* report);

}  // namespace dataman
