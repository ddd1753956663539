/*
 * Keeps one iconv descriptor from UTF-8 for the object's lifetime and measures text by converting
 * it into a scratch buffer.
 */
#include "core/codepage.h"

#include <QByteArray>
#include <iconv.h>

namespace {
const auto NoConverter = reinterpret_cast<void*>(-1);
}

CodePage::CodePage(std::initializer_list<const char*> encodings) : m_cd(NoConverter)
{
    for (const char* encoding : encodings) {
        iconv_t cd = iconv_open(encoding, "UTF-8");
        if (cd != iconv_t(-1)) {
            m_cd = cd;
            break;
        }
    }
}

CodePage::~CodePage()
{
    if (isValid())
        iconv_close(iconv_t(m_cd));
}

bool CodePage::isValid() const
{
    return m_cd != NoConverter;
}

int CodePage::encodedBytes(const QString& text)
{
    if (!isValid())
        return 0;
    const auto cd = iconv_t(m_cd);
    QByteArray in = text.toUtf8();
    char out[64];
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out;
    size_t outLeft = sizeof out;
    // Clears any shift state an earlier, possibly failed, call left behind.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A positive result counts inexact substitutions, so only 0 passes. Output beyond 64 bytes
    // fails too.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != 0 || inLeft != 0)
        return 0;
    // Closing shift sequences count as well.
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1))
        return 0;
    return int(sizeof out - outLeft);
}
