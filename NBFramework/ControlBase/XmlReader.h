#pragma once
// NB::LXmlReader: reads one whole skin or string-table document with expat and hands its elements to
// an IXmlContentHandler as wide (UTF-16) text. The root element's start is skipped, whatever its name.
// The document may be in any encoding expat reads from its byte-order mark and declaration (the
// skin is UTF-8, the string tables UTF-16).
//
// An exception thrown by a handler never unwinds through expat's C frames: the reader catches it,
// stops the parser and the parse fails with E_FAIL, the exception's text as the error text.
//
// Threads: one parse at a time per reader; the handler runs on the calling thread.

#include "NBFramework/ControlBase/XmlAttributes.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstddef>

namespace NB
{

class IXmlContentHandler
{
public:
    virtual ~IXmlContentHandler() = default;
    virtual void OnStartElement(const String& name, const LXmlAttributes& attributes) = 0;
    virtual void OnEndElement(const String& name) = 0;
    // A piece of character data; one run of text may arrive in several pieces.
    virtual void OnCharacterData(const String& text) = 0;
};

class LXmlReader
{
public:
    // Parses length bytes (0: data is NUL-terminated). 0, or E_FAIL with the error text and the
    // line kept; the handler has received everything before the error.
    HRESULT Parse(const char* data, size_t length, IXmlContentHandler& handler);

    // Of the last failed parse: expat's message or the exception's text, and the line (1-based).
    const String& GetLastErrorText() const { return mLastErrorText; }
    int32_t GetLastErrorLine() const { return mLastErrorLine; }

private:
    struct ParseContext;

    String mLastErrorText;
    int32_t mLastErrorLine = 0;
};

} // namespace NB
