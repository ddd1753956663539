#pragma once
#include <QString>
#include <initializer_list>

// One legacy Chinese code page (Big5 and its relatives) through iconv, for testing characters.
class CodePage
{
public:
    // Opens the first encoding of the list that iconv knows, for example {"CP950", "BIG5"}.
    explicit CodePage(std::initializer_list<const char*> encodings);
    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    bool isValid() const;
    // Bytes the code page uses for text; 0 when it cannot encode all of it exactly (a substitute
    // character counts as cannot) or no encoding could be opened.
    int encodedBytes(const QString& text);

private:
    void* m_cd;
};
