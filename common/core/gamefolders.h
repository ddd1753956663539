#pragma once
#include <QString>

// The first free numbered folder parent + prefix + 001..999 + "/", gaps reused; empty when all are
// taken. It only tests; nothing is created.
QString FindFreeGameFolder(const QString& parent, const QString& prefix);
