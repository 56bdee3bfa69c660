/*
 * Routes trace output to functions the program installs: string messages go through a text adapter
 * to a plain text function, and formatted messages go through a format adapter to a va_list
 * function. Until one is installed, each trace call does nothing.
 */
#include "Trace.h"

namespace {

using StringCallback = void (*)(const CInlineString&);
using FormatCallback = void (*)(const char*, va_list);

StringCallback g_stringCallback = nullptr;
TraceTextFunction g_userText = nullptr;
FormatCallback g_formatCallback = nullptr;
TraceFormatFunction g_userFormat = nullptr;

void TextAdapter(const CInlineString& message)
{
    if (g_userText != nullptr)
        g_userText(message.GetText());
}

void FormatAdapter(const char* format, va_list args)
{
    if (g_userFormat != nullptr)
        g_userFormat(format, args);
}

}  // namespace

void TraceMessage(const CInlineString& message)
{
    // TraceMessage ends the message with a newline; TraceMessageRaw passes it on as it is.
    const CInlineString line = message + "\n";
    if (g_stringCallback != nullptr)
        g_stringCallback(line);
}

void TraceMessageRaw(const CInlineString& message)
{
    if (g_stringCallback != nullptr)
        g_stringCallback(message);
}

void SetTraceFunction(TraceTextFunction fn)
{
    // Installing a null function still sets the adapter, which then drops every message.
    g_userText = fn;
    g_stringCallback = TextAdapter;
}

void SetTracePrintfFunction(TraceFormatFunction fn)
{
    g_userFormat = fn;
    g_formatCallback = FormatAdapter;
}

void TracePrintf(const char* format, ...)
{
    if (g_formatCallback == nullptr)
        return;
    va_list args;
    va_start(args, format);
    g_formatCallback(format, args);
    va_end(args);
}
