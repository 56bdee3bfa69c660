// The one exception type of the own code, thrown and caught by pointer. A handler owns the object it
// caught: it throws the same pointer on or ends with Delete.
#pragma once

#include "InlineString.h"

#include <cstdint>

class CWoxException
{
public:
    CWoxException(const CInlineString& message, int32_t reasonCode, const char* sourceFile, uint32_t line,
                  const char* typeName);
    virtual ~CWoxException();
    virtual void Delete();

    // Deleting a null exception pointer does nothing.
    static void Delete(CWoxException* exception)
    {
        if (exception != nullptr)
            exception->Delete();
    }

    // "=======EXCEPTION: <type> ==== [\nFILE:<file>:<line>]\nReason Code: <code>, Reason:<message>"
    CInlineString Format(bool withFile) const;

    const CInlineString& GetMessage() const { return m_message; }
    int32_t GetReasonCode() const { return m_reasonCode; }
    const CInlineString& GetSourceFile() const { return m_sourceFile; }
    uint32_t GetLine() const { return m_line; }
    const CInlineString& GetTypeName() const { return m_typeName; }

private:
    CInlineString m_message;
    int32_t m_reasonCode;
    CInlineString m_sourceFile;
    uint32_t m_line;
    CInlineString m_typeName;
};

// The file name of a source path, as throw sites record it.
const char* WoxSourceName(const char* path);

// A source file and line, taken at the call site when used as a default argument. (The builtins rather
// than std::source_location: clang 14 with libstdc++ 12 lacks the latter.)
struct WoxSite
{
    const char* file;
    uint32_t lineNumber;

    static constexpr WoxSite current(const char* file = __builtin_FILE(), uint32_t line = __builtin_LINE())
    {
        return {file, line};
    }
    constexpr const char* file_name() const { return file; }
    constexpr uint32_t line() const { return lineNumber; }
};

// Creates a "WoxException" for the calling source line and throws its pointer.
[[noreturn]] void ThrowWoxException(const CInlineString& message, int32_t reasonCode = 0,
                                    WoxSite where = WoxSite::current());

// Owns a caught exception until it is released or the scope ends.
class CWoxExceptionGuard
{
public:
    explicit CWoxExceptionGuard(CWoxException* exception) : m_exception(exception) {}
    CWoxExceptionGuard(const CWoxExceptionGuard&) = delete;
    CWoxExceptionGuard& operator=(const CWoxExceptionGuard&) = delete;
    ~CWoxExceptionGuard() { CWoxException::Delete(m_exception); }
    CWoxException* Release()
    {
        CWoxException* e = m_exception;
        m_exception = nullptr;
        return e;
    }
    CWoxException* Get() const { return m_exception; }

private:
    CWoxException* m_exception;
};
