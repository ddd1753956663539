#pragma once
#include <QString>

// The outcome of an export step: success, or failure with its reason in words the teacher can act on.
struct ExportResult
{
    bool ok = true;
    QString error;

    explicit operator bool() const { return ok; }

    static ExportResult success() { return {}; }
    static ExportResult failure(const QString& reason) { return {false, reason}; }
};
