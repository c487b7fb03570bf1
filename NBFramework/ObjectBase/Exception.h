#pragma once
// The framework's exception family and its throw macros.
//
// Every thrown object is both a standard library exception of the fitting kind and an
// NB::ExceptionBase, and its text has one fixed form:
//     kind : [detail : ] function : source file : Line N
// for example "Runtime Error : NB::LRefCountedObject::SetUnshareable : .../RefCountedObject.cpp : Line 40".
// Throw with the macros below; they fill in the raising function's qualified name (derived from
// __PRETTY_FUNCTION__: no return type, no argument list, template arguments written out), the
// source file and the line. Exceptions are thrown by value and caught by reference.
//
// <windows.h> comes first on purpose: it defines GetMessage as a macro, and ExceptionBase's
// operation of that name must be spelt the same way in every translation unit.

#include <windows.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace NB
{

// The framework side of every exception: gives the text of the standard exception it also is.
class ExceptionBase
{
public:
    virtual ~ExceptionBase() = default;
    // Same text as the object's std::exception::what().
    virtual const char* GetMessage() const;
};

// The standard-side base of exceptions raised for a failed result code.
class FailedResultException : public std::exception
{
public:
    explicit FailedResultException(const std::string& text) : mText(text) {}
    const char* what() const noexcept override { return mText.c_str(); }

private:
    std::string mText;
};

// The thrown class: E is std::logic_error, std::runtime_error, std::out_of_range,
// std::domain_error, std::invalid_argument, std::bad_alloc or NB::FailedResultException.
template <class E>
class Exception : public E, public ExceptionBase
{
public:
    explicit Exception(const std::string& text) : E(text) {}
    explicit Exception(const char* text) : E(std::string(text ? text : "")) {}
};

// An allocation failure always reads "bad allocation", whatever the detail.
template <>
class Exception<std::bad_alloc> : public std::bad_alloc, public ExceptionBase
{
public:
    Exception() = default;
    explicit Exception(const std::string&) {}
    const char* what() const noexcept override { return "bad allocation"; }
};

// "NBRESULT = " followed by the code in upper-case hexadecimal ("%X"), e.g. "NBRESULT = 80004005".
std::string ResultToString(HRESULT result);

// The kind word that starts the text of Exception<E>.
template <class E>
struct ExceptionKind;
template <>
struct ExceptionKind<std::logic_error>
{
    static const char* Word() { return "Logic Error"; }
};
template <>
struct ExceptionKind<std::runtime_error>
{
    static const char* Word() { return "Runtime Error"; }
};
template <>
struct ExceptionKind<std::out_of_range>
{
    static const char* Word() { return "Out of Range"; }
};
template <>
struct ExceptionKind<std::domain_error>
{
    static const char* Word() { return "Domain Error"; }
};
template <>
struct ExceptionKind<std::invalid_argument>
{
    static const char* Word() { return "Invalid Argument"; }
};
template <>
struct ExceptionKind<std::bad_alloc>
{
    static const char* Word() { return "bad allocation"; }
};
template <>
struct ExceptionKind<FailedResultException>
{
    static const char* Word() { return "Failed Result"; }
};

// The optional detail of an exception text: absent, a narrow (UTF-8) text or a wide (UTF-16) text.
// Wide texts are converted to UTF-8. An absent or empty detail leaves its part out of the text.
class ExceptionDetail
{
public:
    ExceptionDetail() = default;
    ExceptionDetail(const char* text) : mText(text ? text : "") {}
    ExceptionDetail(const std::string& text) : mText(text) {}
    ExceptionDetail(const wchar_t* text);

    const std::string& GetText() const { return mText; }

private:
    std::string mText;
};

// The qualified name of a function from its __PRETTY_FUNCTION__ text: return type and argument
// list removed, template parameters replaced by their arguments in the run-time type name form
// ("void NB::ConstRCPtr<T>::Unshare() [with T = NB::LBitmap]" gives
// "NB::ConstRCPtr<class NB::LBitmap>::Unshare"). A name that is already plain is returned as is.
std::string QualifiedFunctionName(const char* prettyFunction);

// The run-time type name in its readable form: "class NB::LControl", "int",
// "class NB::StringT<wchar_t,char>".
std::string TypeNameOf(const std::type_info& type);

// The source file as exception texts name it: relative to its area, with backslashes and without
// the extension ("ControlBase/ControlFactory.cpp" gives "ControlBase\ControlFactory"). The build
// makes __FILE__ area-relative; a path that is still absolute keeps only its folder and file name,
// so that no text names a folder of the machine that built the program.
std::string ModuleRelativeSourceName(const char* file);

// kind : [detail : ] function : file : Line N
std::string ComposeExceptionText(const char* kind, const ExceptionDetail& detail, const char* function,
                                 const char* file, int line);

// Throws Exception<E> with the composed text. function may be a __PRETTY_FUNCTION__ text or an
// already qualified name.
template <class E>
[[noreturn]] void ThrowException(const ExceptionDetail& detail, const char* function, const char* file,
                                 int line)
{
    throw Exception<E>(ComposeExceptionText(ExceptionKind<E>::Word(), detail, function, file, line));
}

template <>
[[noreturn]] inline void ThrowException<std::bad_alloc>(const ExceptionDetail&, const char*, const char*, int)
{
    throw Exception<std::bad_alloc>();
}

} // namespace NB

// Each macro takes an optional detail (narrow C string, std::string or wide C string).
#define NB_THROW_EXCEPTION_(Kind, ...)                                                                       \
    ::NB::ThrowException<Kind>(::NB::ExceptionDetail(__VA_ARGS__), __PRETTY_FUNCTION__, __FILE__, __LINE__)

#define NB_THROW_LOGIC(...) NB_THROW_EXCEPTION_(std::logic_error, __VA_ARGS__)
#define NB_THROW_RUNTIME(...) NB_THROW_EXCEPTION_(std::runtime_error, __VA_ARGS__)
#define NB_THROW_OUT_OF_RANGE(...) NB_THROW_EXCEPTION_(std::out_of_range, __VA_ARGS__)
#define NB_THROW_INVALID_ARGUMENT(...) NB_THROW_EXCEPTION_(std::invalid_argument, __VA_ARGS__)
#define NB_THROW_DOMAIN(...) NB_THROW_EXCEPTION_(std::domain_error, __VA_ARGS__)
#define NB_THROW_BAD_ALLOC(...) NB_THROW_EXCEPTION_(std::bad_alloc, __VA_ARGS__)

// Throws Exception<FailedResultException> with the detail ResultToString(hr) when hr is negative.
#define NB_THROW_IF_FAILED(hr)                                                                               \
    do                                                                                                       \
    {                                                                                                        \
        const HRESULT nbResult_ = (hr);                                                                      \
        if (FAILED(nbResult_))                                                                               \
            ::NB::ThrowException<::NB::FailedResultException>(                                               \
                ::NB::ExceptionDetail(::NB::ResultToString(nbResult_)), __PRETTY_FUNCTION__, __FILE__,       \
                __LINE__);                                                                                   \
    } while (0)
