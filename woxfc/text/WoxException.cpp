/*
 * Builds, formats and throws the heap-allocated exception; ThrowWoxException trims the call site's
 * path with WoxSourceName and throws the new pointer, which the catching handler later frees
 * through Delete.
 */
#include "WoxException.h"

#include <cstring>

CWoxException::CWoxException(const CInlineString& message, int32_t reasonCode, const char* sourceFile,
                             uint32_t line, const char* typeName)
    : m_reasonCode(reasonCode), m_line(line)
{
    m_message.Empty();
    m_message.Append(message);
    m_sourceFile.Empty();
    m_sourceFile.Append(sourceFile);
    m_typeName.Empty();
    m_typeName.Append(typeName);
}

CWoxException::~CWoxException() = default;

void CWoxException::Delete()
{
    // Works only on objects made with new, as ThrowWoxException makes them.
    delete this;
}

CInlineString CWoxException::Format(bool withFile) const
{
    CInlineString text = CInlineString("=======EXCEPTION: ") + m_typeName + " ==== ";
    if (withFile)
        text = text + "\nFILE:" + m_sourceFile + ":" + static_cast<unsigned int>(m_line);
    return text + "\nReason Code: " + static_cast<int>(m_reasonCode) + ", Reason:" + m_message;
}

const char* WoxSourceName(const char* path)
{
    if (path == nullptr)
        return "";
    const char* slash = std::strrchr(path, '/');
    // A path like "src/text/a.cpp" gives "a.cpp"; a path without '/' comes back whole.
    return slash != nullptr ? slash + 1 : path;
}

void ThrowWoxException(const CInlineString& message, int32_t reasonCode, WoxSite where)
{
    throw new CWoxException(message, reasonCode, WoxSourceName(where.file_name()), where.line(), "WoxException");
}
