/*
 * Builds the text of the framework's exceptions from a kind word, an optional detail and the place
 * that raised them. ComposeExceptionText joins the parts; QualifiedFunctionName cuts a compiler
 * signature down to the name with its template arguments filled in, and ModuleRelativeSourceName
 * shortens the path. Type texts from signatures and from the demangler pass through the same
 * normalising helpers, so a type reads alike in both. The helpers work on plain strings and track
 * bracket depth, so that separators inside nested lists are not taken for outer ones.
 */
#include "NBFramework/ObjectBase/Exception.h"

#include <algorithm>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace NB
{

namespace
{

bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Strips blanks only, not tabs; a text of nothing but blanks becomes empty.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The first word of a type text decides whether it names a class: built-in types, cv-qualified
// texts and values (non-type template arguments) are written as they are.
bool NamesClassType(const std::string& text)
{
    // "class", "struct", "union" and "enum" are listed so that a text already carrying such a word
    // gets no second prefix. This lets normalised texts pass through the helpers again unchanged.
    static const char* const kPlainWords[] = {
        "void",     "bool",   "char",     "wchar_t", "char8_t", "char16_t", "char32_t", "short", "int",
        "long",     "signed", "unsigned", "float",   "double",  "__int64",  "__int128", "const", "volatile",
        "decltype", "class",  "struct",   "union",   "enum",    "true",     "false",
    };
    if (text.empty())
        return false;
    const char first = text[0];
    // Catches values such as 5, -1, (Color)2 or 'a', which are not types.
    if ((first >= '0' && first <= '9') || first == '-' || first == '(' || first == '\'')
        return false;
    size_t end = 0;
    // The word ends at the first other character, so "unsigned int" is judged by "unsigned" and
    // "NB::LFoo" by "NB". Comparing whole words keeps a class named "integer" from matching "int".
    while (end < text.size() && IsIdentifierChar(text[end]))
        ++end;
    const std::string word = text.substr(0, end);
    for (const char* plain : kPlainWords)
    {
        if (word == plain)
            return false;
    }
    return true;
}

// Splits the text between the outermost angle brackets at top-level commas.
std::vector<std::string> SplitTemplateArguments(const std::string& inner)
{
    std::vector<std::string> parts;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < inner.size(); ++i)
    {
        const char c = inner[i];
        // Round brackets count as well, so the comma inside a function type does not split: "void
        // (int, int), NB::LFoo" gives two parts.
        if (c == '<' || c == '(')
            ++depth;
        else if (c == '>' || c == ')')
            --depth;
        else if (c == ',' && depth == 0)
        {
            parts.push_back(inner.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last part has no comma behind it. An empty text therefore still gives one empty part,
    // which the caller writes as nothing between the brackets.
    parts.push_back(inner.substr(start));
    return parts;
}

// Writes template argument lists in the readable run-time form: no blank after commas, and
// "class " before each class type ("NB::LPair<int, NB::LFoo>" -> "NB::LPair<int,class NB::LFoo>").
std::string NormalizeArgumentLists(const std::string& text)
{
    std::string result;
    size_t i = 0;
    while (i < text.size())
    {
        const size_t open = text.find('<', i);
        if (open == std::string::npos)
        {
            result += text.substr(i);
            break;
        }
        result += text.substr(i, open + 1 - i);
        int depth = 1;
        size_t close = open + 1;
        // Leaves close one past the matching '>'. In "NB::LPair<int, NB::LFoo>" open is 9 and
        // close ends at 24, so the inner text covers 10 to 22.
        for (; close < text.size() && depth > 0; ++close)
        {
            if (text[close] == '<')
                ++depth;
            else if (text[close] == '>')
                --depth;
        }
        // When the '<' is never closed, the rest of the text counts as inner text; no '>' is added
        // below, and i moves past the end, which stops the loop.
        const size_t innerEnd = depth == 0 ? close - 1 : text.size();
        const std::vector<std::string> arguments =
            SplitTemplateArguments(text.substr(open + 1, innerEnd - open - 1));
        for (size_t a = 0; a < arguments.size(); ++a)
        {
            if (a > 0)
                result += ',';
            const std::string argument = Trimmed(arguments[a]);
            if (NamesClassType(argument))
                result += "class ";
            // The recursion handles lists nested within this argument; text behind the closing
            // bracket, such as "::Unshare", is left to the outer loop.
            result += NormalizeArgumentLists(argument);
        }
        if (depth == 0)
            result += '>';
        i = innerEnd + 1;
    }
    return result;
}

std::string NormalizeTypeText(const std::string& text)
{
    const std::string trimmed = Trimmed(text);
    const std::string body = NormalizeArgumentLists(trimmed);
    // The prefix is decided on the text as a whole, because NormalizeArgumentLists adds it only to
    // arguments inside brackets.
    return NamesClassType(trimmed) ? "class " + body : body;
}

// "T = NB::LBitmap; unsigned int G = 1" -> {T: NB::LBitmap, G: 1}
std::map<std::string, std::string> ParseBindings(const std::string& text)
{
    std::map<std::string, std::string> bindings;
    int depth = 0;
    size_t start = 0;
    // Runs one step past the end, where a made-up ';' closes the last binding, which has no
    // separator of its own.
    for (size_t i = 0; i <= text.size(); ++i)
    {
        const char c = i < text.size() ? text[i] : ';';
        if (c == '<' || c == '(' || c == '[')
            ++depth;
        else if (c == '>' || c == ')' || c == ']')
            --depth;
        else if (c == ';' && depth == 0)
        {
            const std::string binding = text.substr(start, i - start);
            const size_t equals = binding.find(" = ");
            if (equals != std::string::npos)
            {
                const std::string left = Trimmed(binding.substr(0, equals));
                // A non-type parameter is printed with its type, so only the last word is the
                // name: "unsigned int G" is stored under G.
                const size_t space = left.find_last_of(' ');
                const std::string name = space == std::string::npos ? left : left.substr(space + 1);
                bindings[name] = Trimmed(binding.substr(equals + 3));
            }
            start = i + 1;
        }
    }
    return bindings;
}

// Replaces template parameter names inside angle brackets by their bound arguments.
std::string SubstituteParameters(const std::string& name, const std::map<std::string, std::string>& bindings)
{
    std::string result;
    int depth = 0;
    size_t i = 0;
    while (i < name.size())
    {
        const char c = name[i];
        // Words outside angle brackets stay as they are, so a class or function that happens to
        // share a parameter's name is not replaced.
        if (depth > 0 && IsIdentifierChar(c) && (i == 0 || !IsIdentifierChar(name[i - 1])))
        {
            size_t end = i;
            while (end < name.size() && IsIdentifierChar(name[end]))
                ++end;
            const std::string word = name.substr(i, end - i);
            const auto found = bindings.find(word);
            // A word behind "::" belongs to another scope: in "<NB::T>" the T is not the
            // parameter, even when a T is bound.
            const bool qualified = i >= 2 && name.compare(i - 2, 2, "::") == 0;
            result += (found != bindings.end() && !qualified) ? found->second : word;
            i = end;
            continue;
        }
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        result += c;
        ++i;
    }
    return result;
}

} // namespace

const char* ExceptionBase::GetMessage() const
{
    // A cast across to a sibling base: Exception<E> derives from both E and ExceptionBase, which
    // are unrelated classes, so only a run-time cast can get from one to the other. An object with
    // no std::exception part gives the empty text.
    const std::exception* standard = dynamic_cast<const std::exception*>(this);
    return standard != nullptr ? standard->what() : "";
}

ExceptionDetail::ExceptionDetail(const wchar_t* text)
{
    if (text == nullptr || text[0] == 0)
        return;
    // A length of -1 makes the conversion include the terminator, so "AB" asks for 3 bytes. A
    // result of 0 means failure and 1 means only the terminator; both leave the detail empty.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1)
        return;
    mText.resize(size_t(bytes));
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &mText[0], bytes, nullptr, nullptr);
    // Drops the terminator that the conversion wrote into the string; otherwise it would count as
    // a character and sit in the middle of the composed text.
    mText.resize(size_t(bytes) - 1);
}

std::string ResultToString(HRESULT result)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(result));
    return std::string("NBRESULT = ") + digits;
}

std::string QualifiedFunctionName(const char* prettyFunction)
{
    if (prettyFunction == nullptr)
        return std::string();
    std::string signature = prettyFunction;

    std::map<std::string, std::string> bindings;
    const size_t with = signature.rfind(" [with ");
    if (with != std::string::npos && signature.back() == ']')
    {
        // Skips the 7 characters of " [with " and leaves off the final ']', hence 8 less in the
        // length.
        bindings = ParseBindings(signature.substr(with + 7, signature.size() - with - 8));
        // The arguments are normalised before they are inserted, so T = NB::LBitmap is stored as
        // "class NB::LBitmap". The normalising pass at the end sees "class" and adds nothing more.
        for (auto& binding : bindings)
            binding.second = NormalizeTypeText(binding.second);
        signature.erase(with);
    }

    // The argument list starts at the first top-level '(' after the name; operator names carry
    // their own brackets.
    size_t nameEnd = std::string::npos;
    size_t operatorAt = std::string::npos;
    int depth = 0;
    for (size_t i = 0; i < signature.size(); ++i)
    {
        // Matches "operator" only as a whole word. The scan stops here, so that a bracket
        // belonging to the operator's name does not disturb the depth count.
        if (signature.compare(i, 8, "operator") == 0 && (i == 0 || !IsIdentifierChar(signature[i - 1])) &&
            (i + 8 >= signature.size() || !IsIdentifierChar(signature[i + 8])))
        {
            operatorAt = i;
            size_t from = i + 8;
            // The first pair of brackets in "operator()(int)" is part of the name; the argument
            // list starts at the second '('.
            if (signature.compare(from, 2, "()") == 0)
                from += 2;
            nameEnd = signature.find('(', from);
            break;
        }
        const char c = signature[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (c == '(' && depth == 0)
        {
            // Depth 0 is required because a return type can hold brackets too, as in
            // "std::function<void (int)> NB::Make()".
            nameEnd = i;
            break;
        }
    }
    // Without an argument list the text is taken as an already qualified name. It is not searched
    // for a return type, so blanks inside it, as in the name ConstRCPtr::Unshare passes, do not
    // cut it.
    if (nameEnd == std::string::npos)
        return NormalizeArgumentLists(SubstituteParameters(signature, bindings));

    // The name starts behind the last top-level blank before it (the return type ends there).
    size_t nameStart = 0;
    depth = 0;
    // For operators the scan starts before the word "operator", so that the blank in "operator
    // bool" is not taken for the end of a return type.
    const size_t scanFrom = operatorAt != std::string::npos ? operatorAt : nameEnd;
    for (size_t i = scanFrom; i > 0; --i)
    {
        const char c = signature[i - 1];
        // Reading backwards, '>' enters a list and '<' leaves it. Blanks inside "NB::LPair<int,
        // int>" are skipped; in "void NB::LFoo::Run()" the name starts at 5, and with no return
        // type it starts at 0.
        if (c == '>')
            ++depth;
        else if (c == '<')
            --depth;
        else if (c == ' ' && depth == 0)
        {
            nameStart = i;
            break;
        }
    }
    const std::string name = signature.substr(nameStart, nameEnd - nameStart);
    return NormalizeArgumentLists(SubstituteParameters(name, bindings));
}

std::string TypeNameOf(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it must be released with free, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw type name is used, so the caller still gets a text.
    const std::string readable = (status == 0 && demangled) ? demangled.get() : type.name();
    return NormalizeTypeText(readable);
}

std::string ModuleRelativeSourceName(const char* file)
{
    std::string name = file != nullptr ? file : "";
    // Done first, so that the tests below need to look for one kind of separator only.
    std::replace(name.begin(), name.end(), '/', '\\');
    const bool absolute = (!name.empty() && name[0] == '\\') || (name.size() > 1 && name[1] == ':');
    if (absolute)
    {
        const size_t last = name.rfind('\\');
        // Finds the separator before the last one: "/src/ObjectBase/Exception.cpp" ends up as
        // "ObjectBase\Exception". The test last > 0 keeps last - 1 from wrapping round when the
        // only separator is the first character.
        const size_t folder = last != std::string::npos && last > 0 ? name.rfind('\\', last - 1) : std::string::npos;
        // With no separator at all, as in "C:x.cpp", last + 1 wraps to 0 and the name is kept
        // whole.
        name = name.substr(folder != std::string::npos ? folder + 1 : last + 1);
    }
    const size_t slash = name.rfind('\\');
    const size_t dot = name.rfind('.');
    // Only a dot behind the last separator starts an extension; a dot in a folder name must not
    // cut the path short.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    return name;
}

std::string ComposeExceptionText(const char* kind, const ExceptionDetail& detail, const char* function,
                                 const char* file, int line)
{
    std::string text = kind;
    text += " : ";
    if (!detail.GetText().empty())
    {
        text += detail.GetText();
        text += " : ";
    }
    text += QualifiedFunctionName(function);
    text += " : ";
    text += ModuleRelativeSourceName(file);
    text += " : Line ";
    text += std::to_string(line);
    return text;
}

} // namespace NB
