// The trace hook: failure texts go to a callback when one is installed and nowhere otherwise.
#pragma once

#include "InlineString.h"

#include <cstdarg>

using TraceTextFunction = int (*)(const char* text);
using TraceFormatFunction = int (*)(const char* format, va_list args);

// Passes message + "\n" to the installed callback; does nothing without one.
void TraceMessage(const CInlineString& message);
// Passes the message unchanged.
void TraceMessageRaw(const CInlineString& message);
// Installs fn as the receiver of trace texts; NULL silences the hook.
void SetTraceFunction(TraceTextFunction fn);
// Installs fn as the receiver of printf-style traces (TracePrintf).
void SetTracePrintfFunction(TraceFormatFunction fn);
void TracePrintf(const char* format, ...);
