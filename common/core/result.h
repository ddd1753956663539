#pragma once
#include <QString>

// The outcome of an operation the user started: success, or failure with its reason in words the
// teacher can act on. Message boxes keep their own text and show `error` beneath it.
struct Result
{
    bool ok = true;
    QString error;

    explicit operator bool() const { return ok; }

    static Result success() { return {}; }
    static Result failure(const QString& reason) { return {false, reason}; }
};

// A failed result of a type that adds a `kind` of failure to Result.
template <class KindResult, class Kind> KindResult FailureOf(Kind kind, const QString& reason)
{
    KindResult result;
    result.ok = false;
    result.error = reason;
    result.kind = kind;
    return result;
}
