#pragma once
#include "core/result.h"

// The outcome of an export step: success, or failure with its reason in words the teacher can act on.
using ExportResult = Result;
