// How element classes fail: one throw helper, trace-and-delete, and the three ways a parent answers a
// failing child. Every throw carries reason 0 and the source name and line of the class that throws.
#pragma once

#include "InlineString.h"
#include "Trace.h"
#include "WoxException.h"

#include <cstdint>

namespace rbkit {

using Site = WoxSite;

// Throws the class's message. The default site is the caller's line.
[[noreturn]] void Fail(const CInlineString& message, Site where = Site::current());
[[noreturn]] void Fail(const char* message, Site where = Site::current());

// Passes the exception's text (without its file part) to the trace hook and deletes it.
void TraceAndDelete(CWoxException* exception);

// What a parent does when an operation of one of its children throws.
struct ChildFailure
{
    enum class Kind : uint8_t
    {
        kPassOn,           // the child's exception goes on unchanged
        kWrap,             // traced and deleted; the parent throws its own message
        kWrapAndReset,     // as kWrap, and the parent resets itself first
        kResetAndRethrow,  // the parent resets itself; the child's exception goes on unchanged
    };
    Kind kind;
    const char* message;
};

constexpr ChildFailure PassOn() { return {ChildFailure::Kind::kPassOn, nullptr}; }
constexpr ChildFailure Wrap(const char* message) { return {ChildFailure::Kind::kWrap, message}; }
constexpr ChildFailure WrapAndReset(const char* message) { return {ChildFailure::Kind::kWrapAndReset, message}; }
constexpr ChildFailure ResetAndRethrow() { return {ChildFailure::Kind::kResetAndRethrow, nullptr}; }

inline void NoReset() {}

// Runs step. When it throws a CWoxException, cleanup releases what the step was building (the new
// child, its handle), then `how` decides: reset is the parent's Reset where the pattern asks for it.
template <class Step, class Cleanup, class ResetFn>
void RunChildStep(const ChildFailure& how, Step&& step, Cleanup&& cleanup, ResetFn&& reset,
                  Site where = Site::current())
{
    try
    {
        step();
    }
    catch (CWoxException* exception)
    {
        cleanup();
        switch (how.kind)
        {
        case ChildFailure::Kind::kPassOn:
            throw;
        case ChildFailure::Kind::kResetAndRethrow:
            reset();
            throw;
        case ChildFailure::Kind::kWrap:
            TraceAndDelete(exception);
            Fail(how.message, where);
        case ChildFailure::Kind::kWrapAndReset:
            TraceAndDelete(exception);
            reset();
            Fail(how.message, where);
        }
        throw;
    }
}

// A new child could not be made (no memory, or no element factory): the parent answers as it answers a
// failing child, with its own message where the pattern has one.
template <class ResetFn>
[[noreturn]] void FailNoChild(const ChildFailure& how, ResetFn&& reset, Site where = Site::current())
{
    if (how.kind == ChildFailure::Kind::kWrapAndReset || how.kind == ChildFailure::Kind::kResetAndRethrow)
        reset();
    Fail(how.message != nullptr ? how.message : "out of memory", where);
}

// Runs step; a CWoxException from it resets the object (through reset) and goes on unchanged.
template <class Step, class ResetFn>
void ResetOnFailure(Step&& step, ResetFn&& reset)
{
    RunChildStep(ResetAndRethrow(), step, NoReset, reset);
}

}  // namespace rbkit
