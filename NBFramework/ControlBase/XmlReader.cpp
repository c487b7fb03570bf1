/*
 * Drives expat over a complete document in one call and passes its events to the handler as wide
 * text. A ParseContext on the stack carries the state between expat's C callbacks, each of which
 * does its work inside Guard. Guard turns an exception into a recorded failure, and Parse
 * afterwards reports either that or expat's own error.
 */
#include "NBFramework/ControlBase/XmlReader.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <exception>

namespace NB
{

struct LXmlReader::ParseContext
{
    XML_Parser parser = nullptr;
    IXmlContentHandler* handler = nullptr;
    bool skipFirstElement = true;
    bool failed = false;
    String failureText;
    int32_t failureLine = 0;
    // Reused for every element: building a fresh one per element costs more than the parse.
    LXmlAttributes attributes;
    String name;
    String text;

    // Runs one handler call; a thrown exception stops the parser instead of crossing expat.
    template <class Call>
    void Guard(Call call)
    {
        // Expat may still deliver a callback after being stopped, for instance the end of an empty
        // element; the handler must not see it.
        if (failed)
            return;
        try
        {
            call();
            return;
        }
        catch (const std::exception& e)
        {
            failureText.AssignUtf8(e.what());
        }
        catch (...)
        {
            failureText = L"unknown exception";
        }
        failed = true;
        // Taken now, while the parser still stands at the event whose handler threw.
        failureLine = static_cast<int32_t>(XML_GetCurrentLineNumber(parser));
        XML_StopParser(parser, XML_FALSE);
    }

    static void XMLCALL StartElement(void* user, const XML_Char* name, const XML_Char** attributes)
    {
        auto& context = *static_cast<ParseContext*>(user);
        context.Guard(
            [&]
            {
                // Only the root's start is swallowed; its end still reaches the handler. A root
                // Skin holding an empty Part gives start Part, end Part, end Skin, so a handler
                // that counts depth sees one end too many.
                if (context.skipFirstElement)
                {
                    context.skipFirstElement = false;
                    return;
                }
                context.name.AssignUtf8(name);
                // Borrows expat's strings, which last only for this callback; a handler must copy
                // what it wants to keep.
                context.attributes.AssignUtf8(attributes);
                context.handler->OnStartElement(context.name, context.attributes);
            });
    }

    static void XMLCALL EndElement(void* user, const XML_Char* name)
    {
        auto& context = *static_cast<ParseContext*>(user);
        context.Guard(
            [&]
            {
                context.name.AssignUtf8(name);
                context.handler->OnEndElement(context.name);
            });
    }

    static void XMLCALL CharacterData(void* user, const XML_Char* text, int length)
    {
        auto& context = *static_cast<ParseContext*>(user);
        context.Guard(
            [&]
            {
                // Expat's text is not NUL-terminated, so the length has to be passed on.
                context.text.AssignUtf8(text, length);
                context.handler->OnCharacterData(context.text);
            });
    }
};

HRESULT LXmlReader::Parse(const char* data, size_t length, IXmlContentHandler& handler)
{
    if (data == nullptr)
        return E_INVALIDARG;
    if (length == 0)
        length = std::strlen(data);
    // XML_Parse takes its length as an int.
    if (length > static_cast<size_t>(INT_MAX))
        return E_INVALIDARG;

    ParseContext context;
    context.handler = &handler;
    context.parser = XML_ParserCreate(nullptr);
    if (context.parser == nullptr)
        return E_OUTOFMEMORY;
    XML_SetUserData(context.parser, &context);
    XML_SetElementHandler(context.parser, ParseContext::StartElement, ParseContext::EndElement);
    XML_SetCharacterDataHandler(context.parser, ParseContext::CharacterData);

    const XML_Status status = XML_Parse(context.parser, data, static_cast<int>(length), XML_TRUE);
    HRESULT result = 0;
    // Checked before status, because stopping the parser also makes XML_Parse fail, and its
    // generic abort message would hide the exception's text.
    if (context.failed)
    {
        mLastErrorText = context.failureText;
        mLastErrorLine = context.failureLine;
        result = E_FAIL;
    }
    else if (status != XML_STATUS_OK)
    {
        mLastErrorText.AssignUtf8(XML_ErrorString(XML_GetErrorCode(context.parser)));
        mLastErrorLine = static_cast<int32_t>(XML_GetCurrentLineNumber(context.parser));
        result = E_FAIL;
    }
    // Freed only after the error text and line have been read from it. A successful parse leaves
    // the previous error in place.
    XML_ParserFree(context.parser);
    return result;
}

} // namespace NB
