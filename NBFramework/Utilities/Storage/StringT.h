#pragma once
// The framework's strings: StringT<wchar_t,char> (String) holds UTF-16 code units and carries all
// text shown to the user; StringT<char,wchar_t> (StringA) holds UTF-8 bytes for file names, XML,
// device and MIDI texts. Each converts to the other.
//
// Copies share one counted character buffer (an LStringBuffer holding the characters and one NUL).
// A string that is changed in place first makes its buffer private and marks it unshareable
// (Lock); Unlock makes it shareable again. So copying costs one atomic increment, and a shared
// buffer is never written.
//
// Threads: a string value may be copied to and read on any thread; one string object must not be
// used by two threads at once.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/Buffer.h"

#include <cstdarg>
#include <cstdint>

namespace NB
{

template <class C, class O>
class StringArrayT;

template <class C, class O>
class StringT
{
public:
    using CharType = C;
    using OtherString = StringT<O, C>;
    using ArrayType = StringArrayT<C, O>;

    // Longest text Format produces (its work area holds this many characters and a NUL).
    static constexpr int kMaxFormattedLength = 16383;

    // --- Construction and assignment -------------------------------------------------------
    // The shared empty string.
    StringT();
    // One character (c 0: a buffer of its own holding only the NUL).
    explicit StringT(C c);
    // Up to the NUL (null: empty).
    StringT(const C* text);
    // At most maxLen characters of text, stopping at its NUL (maxLen negative: all).
    StringT(const C* text, int maxLen);
    // Converted from the other width (UTF-8 <-> UTF-16); ill-formed input keeps the text before it.
    StringT(const O* text);
    StringT(const OtherString& other);
    // Takes a counted buffer as the characters: the text ends at its first NUL (or at its end,
    // where a NUL is added). A buffer that others still hold is copied, not changed; pass it
    // with std::move to hand it over.
    explicit StringT(ConstRCPtr<LIBuffer> buffer);
    // Shares the source's buffer; a locked source's characters are copied.
    StringT(const StringT& other);
    StringT(StringT&& other) noexcept;
    virtual ~StringT();

    StringT& operator=(const StringT& other);
    StringT& operator=(StringT&& other) noexcept;
    StringT& operator=(const C* text);
    StringT& operator=(const O* text);

    // At most maxLen characters of text (negative: up to its NUL). An absent or empty text or
    // maxLen 0 empties the string. A locked string keeps its buffer (text cut to its locked size).
    void Assign(const C* text, int maxLen = -1);
    // byteCount bytes of UTF-8 (-1: up to and including the NUL), converted leniently.
    // Returns E_FAIL when the conversion stopped early (the text before the stop is kept), else 0.
    HRESULT AssignUtf8(const char* bytes, int byteCount = -1);
    // A locked string gets a NUL at its start; otherwise it shares the empty string.
    void Clear();

    // printf-style text with the Microsoft run-time's rules ("%I64d", "%I32u"; in a wide format
    // "%s" is a wide string). At most kMaxFormattedLength characters (longer text is cut).
    static StringT Format(const C* format, ...);
    static StringT FormatV(const C* format, va_list arguments);

    // --- Reading ----------------------------------------------------------------------------
    int GetLength() const;
    bool IsEmpty() const;
    const C* GetData() const;
    // The character at index (0 <= index <= length; the NUL at length).
    C operator[](int index) const;
    // The counted character buffer (never null).
    const ConstRCPtr<LIBuffer>& GetBuffer() const { return mBuffer; }
    bool IsLocked() const;

    // --- Writing in place -------------------------------------------------------------------
    // A writable pointer to n characters (n 0: length + 1) with a NUL at n - 1; the buffer is made
    // private first. Null when already locked. The caller keeps a NUL within the n characters.
    C* Lock(int n = 0);
    // Ends a Lock: the length becomes the characters before the first NUL. 1 when not locked.
    int Unlock();
    // Throws the runtime error from "...::SetCharAt" when index is not below the length.
    void SetCharAt(int index, C c);

    // --- Substrings ---------------------------------------------------------------------------
    // count characters from start; a negative start counts from the end; a negative count takes
    // the rest.
    StringT Mid(int start, int count) const;
    StringT MidFrom(int start) const;
    StringT MidToEnd(int start) const;
    StringT Left(int n) const;
    StringT Right(int n) const;
    StringT Copy() const;

    // --- Building -----------------------------------------------------------------------------
    void Append(const StringT& other);
    StringT operator+(const StringT& other) const;
    StringT& operator+=(const StringT& other);
    void AppendWChar(wchar_t c);
    // The byte taken as UTF-8 text: a byte above 0x7F alone appends nothing to a wide string.
    void AppendChar(char c);
    // position > length: E_INVALIDARG and no change; else 0.
    HRESULT Insert(int position, const StringT& other);
    HRESULT InsertUtf8(int position, const char* utf8Text);
    // Every character found in set becomes replacement (replacement 0: nothing).
    void ReplaceAnyOf(const C* set, C replacement);

    // --- Copies -------------------------------------------------------------------------------
    StringT ToUpper() const;
    StringT ToLower() const;
    // Blank, tab, carriage return and line feed from both ends.
    StringT Trim() const;
    // A text made only of set characters is returned unchanged.
    StringT TrimLeft() const;
    StringT TrimLeftChars(const C* set) const;
    // A text made only of set characters becomes empty.
    StringT TrimRight() const;
    StringT TrimRightChars(const C* set) const;
    StringT<char, wchar_t> ToUtf8() const;
    StringT<wchar_t, char> ToUtf16() const;

    // --- Searching ----------------------------------------------------------------------------
    // Position of the first occurrence, -1 when absent; the empty string is found at 0.
    int Find(const StringT& other) const;
    // The byte as one-byte UTF-8 text; position of its last occurrence, -1 when absent.
    int ReverseFind(char c) const;
    // Last occurrence of c within the first position + 1 characters, -1 when absent.
    int ReverseFindBefore(C c, int position) const;
    // Decimal value (leading blanks, optional sign, digits); 0 when none.
    int ToInt() const;
    // Pieces between separators; see SplitInto.
    ArrayType Split(const C* separators) const;
    // Fills array with the pieces: no separator in the text gives one element (the text itself);
    // otherwise empty pieces between separators are kept, a trailing separator adds none.
    // Returns the count.
    int SplitInto(ArrayType& array, const C* separators) const;

    // --- Comparing ----------------------------------------------------------------------------
    // An absent or empty text equals the empty string only.
    bool operator==(const C* text) const;
    bool operator!=(const C* text) const { return !(*this == text); }
    bool operator==(const StringT& other) const;
    bool operator!=(const StringT& other) const { return !(*this == other); }
    bool operator==(const O* text) const;
    bool operator!=(const O* text) const { return !(*this == text); }
    // Ordinal by code unit.
    bool operator<(const StringT& other) const;
    // caseSensitive: ordinal -1, 0 or 1; otherwise the C library's case-insensitive comparison.
    int Compare(const StringT& other, bool caseSensitive = true) const;
    int Compare(const C* text, bool caseSensitive = true) const;

private:
    LIBuffer* MutableBuffer() const;
    C* MutableData() const;
    int CountBeforeNul() const;
    // Drops the buffer and shares the process-wide empty one.
    void ShareEmpty();

    ConstRCPtr<LIBuffer> mBuffer;
};

using String = StringT<wchar_t, char>;
using StringA = StringT<char, wchar_t>;

// Results of the UTF converters.
enum class ConversionResult : int
{
    Done = 0,
    SourceExhausted = 1, // the source ends inside a sequence
    TargetExhausted = 2, // no room for the next character
    SourceIllegal = 3,   // ill-formed input
};

// A well-formed UTF-8 sequence of length bytes (1 to 4) per the Unicode standard.
bool IsLegalUtf8Sequence(const uint8_t* source, int length);
// Converts [source, sourceEnd) into [target, targetEnd); source and target advance past what was
// consumed and written. A stop leaves the offending sequence unconsumed. lenient: code points
// that cannot be encoded become U+FFFD (UTF-8 to UTF-16) or are encoded by themselves (lone
// surrogates, UTF-16 to UTF-8) instead of stopping.
ConversionResult ConvertUtf8ToUtf16(const uint8_t*& source, const uint8_t* sourceEnd, uint16_t*& target,
                                    uint16_t* targetEnd, bool lenient);
ConversionResult ConvertUtf16ToUtf8(const uint16_t*& source, const uint16_t* sourceEnd, uint8_t*& target,
                                    uint8_t* targetEnd, bool lenient);
// A new wide buffer from byteCount bytes of UTF-8 (-1: up to and including the NUL); E_FAIL when
// the conversion stopped early (what came before stays), else 0.
HRESULT AssignFromUtf8(ConstRCPtr<LIBuffer>& target, const char* text, int byteCount);
// A new narrow buffer from unitCount UTF-16 units (-1: up to and including the NUL).
HRESULT AssignFromUtf16(ConstRCPtr<LIBuffer>& target, const wchar_t* text, int unitCount);

// value with "%d" / "%u"; decimals > 0 puts a point before the last decimals digits, padding
// with zeros ("5", 2 gives ".05"; 1234, 2 gives "12.34").
String FormatFixedPointInt(int value, int decimals);
String FormatFixedPointUInt(unsigned value, int decimals);
// decimals negative: "%lf"; otherwise that many digits after the point.
String FormatDouble(double value, int decimals);

extern template class StringT<wchar_t, char>;
extern template class StringT<char, wchar_t>;

template <class T>
String ConstRCPtr<T>::ToString() const
{
    if (mPointer == nullptr)
        return String();
    return mPointer->ToString();
}

} // namespace NB

#include "NBFramework/Utilities/Storage/StringArray.h"
