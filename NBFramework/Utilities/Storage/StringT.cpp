/*
 * Implements a string whose text lies in a reference-counted buffer that copies share until one of
 * them is written, in a wide and a byte version that convert into each other. An unlocked string
 * derives its length from the buffer size, which includes the closing NUL; a locked one is
 * measured up to its first NUL. Lock makes the buffer private and writable, Unlock trims it to its
 * text and lets it be shared again, and the in-place edits run between the two. UTF conversions
 * fill a worst-case buffer and then shrink it. The number formatters at the end build on the wide
 * string.
 */
#include "NBFramework/Utilities/Storage/StringT.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <type_traits>
#include <vector>

namespace NB
{

namespace
{

// The C run-time functions of each character width. Formatting calls the Microsoft run-time's
// own _vsnwprintf / _vsnprintf, whose rules ("%I64d"; "%s" is a wide string in a wide format) the
// callers' formats are written for.
template <class C>
struct Chars;

template <>
struct Chars<wchar_t>
{
    static size_t Length(const wchar_t* text) { return std::wcslen(text); }
    static int VFormat(wchar_t* target, size_t count, const wchar_t* format, va_list arguments)
    {
        // When the text does not fit, the run-time fills the area, writes no NUL and returns a
        // negative value; FormatV provides the NUL.
        return _vsnwprintf(target, count, format, arguments);
    }
    static int CompareOrdinal(const wchar_t* a, const wchar_t* b) { return std::wcscmp(a, b); }
    static int CompareNoCase(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a, b); }
    static wchar_t Upper(wchar_t c) { return wchar_t(std::towupper(c)); }
    static wchar_t Lower(wchar_t c) { return wchar_t(std::towlower(c)); }
    static int ToInt(const wchar_t* text) { return _wtoi(text); }
    static const wchar_t* Blanks() { return L" \t\r\n"; }
};

template <>
struct Chars<char>
{
    static size_t Length(const char* text) { return std::strlen(text); }
    static int VFormat(char* target, size_t count, const char* format, va_list arguments)
    {
        return _vsnprintf(target, count, format, arguments);
    }
    static int CompareOrdinal(const char* a, const char* b) { return std::strcmp(a, b); }
    static int CompareNoCase(const char* a, const char* b) { return _stricmp(a, b); }
    // The cast matters: toupper accepts EOF and the values of unsigned char, while a char above
    // 0x7F may be negative.
    static char Upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }
    static char Lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }
    static int ToInt(const char* text) { return std::atoi(text); }
    static const char* Blanks() { return " \t\r\n"; }
};

// Reduces a run-time comparison result, of which just the sign is specified, to -1, 0 or 1.
int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

template <class C>
bool InSet(const C* set, C c)
{
    // A null set has no members. The loop below stops at the set's NUL, so a NUL character is not
    // a member of any set either.
    if (set == nullptr)
        return false;
    for (; *set != 0; ++set)
    {
        if (*set == c)
            return true;
    }
    return false;
}

template <class C>
uint32_t ByteSizeOf(uint64_t characters)
{
    // Multiplied in 64 bits so that a large count shows up as too big instead of wrapping to a
    // small size: 0x80000000 wide characters need 0x100000000 bytes, one more than UINT32_MAX, and
    // throw.
    const uint64_t bytes = characters * sizeof(C);
    if (bytes > UINT32_MAX)
        NB_THROW_BAD_ALLOC();
    return uint32_t(bytes);
}

// The process-wide empty string of each width; strings made empty share it.
template <class C>
const ConstRCPtr<LIBuffer>& EmptyBuffer()
{
    // One character long, just the NUL, so GetLength gives 1 - 1 = 0. The static holds a reference
    // of its own, so Lock sees a count above 1 and duplicates the buffer rather than writing into
    // it.
    static const ConstRCPtr<LIBuffer> empty = LStringBuffer::Create(sizeof(C), true);
    return empty;
}

// A new buffer of exactly count characters followed by a NUL.
template <class C>
ConstRCPtr<LIBuffer> NewTextBuffer(const C* text, size_t count)
{
    ConstRCPtr<LIBuffer> buffer = LStringBuffer::Create(ByteSizeOf<C>(uint64_t(count) + 1), false);
    C* data = static_cast<C*>(buffer->GetData());
    // With a count of 0 the text pointer may be null, which memcpy does not accept even for zero
    // bytes.
    if (count > 0)
        std::memcpy(data, text, count * sizeof(C));
    data[count] = 0;
    return buffer;
}

// Characters of text before its NUL, at most maxLen (negative: no limit).
template <class C>
size_t BoundedLength(const C* text, int maxLen)
{
    if (text == nullptr)
        return 0;
    size_t n = 0;
    // The limit is tested before the character is read, so a text of exactly maxLen characters
    // needs no NUL behind it.
    while ((maxLen < 0 || n < size_t(maxLen)) && text[n] != 0)
        ++n;
    return n;
}

// Judges by the lead byte alone: 0xE2 gives 2. Continuation bytes (0x80 to 0xBF) give 0, and leads
// from 0xF8 up give 4 or 5; IsLegalUtf8Sequence turns both kinds down.
int TrailingBytesOf(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

const uint32_t kReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Converts from the other width into target (lenient), whatever the direction.
HRESULT ConvertInto(ConstRCPtr<LIBuffer>& target, const char* text, int count)
{
    // Overloading on the source type lets one constructor body serve both versions of the string.
    return AssignFromUtf8(target, text, count);
}

HRESULT ConvertInto(ConstRCPtr<LIBuffer>& target, const wchar_t* text, int count)
{
    return AssignFromUtf16(target, text, count);
}

} // namespace

// --- Construction and assignment ---------------------------------------------------------------

template <class C, class O>
StringT<C, O>::StringT() : mBuffer(EmptyBuffer<C>())
{
}

template <class C, class O>
StringT<C, O>::StringT(C c)
{
    const C text[2] = {c, 0};
    // A NUL gives the empty text. Stored as a character it would make GetLength say 1 while
    // IsEmpty says true.
    mBuffer = NewTextBuffer(text, c != 0 ? 1 : 0);
}

template <class C, class O>
StringT<C, O>::StringT(const C* text) : mBuffer(EmptyBuffer<C>())
{
    // The initializer has to put a buffer in place first, because Assign asks IsLocked, which
    // reads mBuffer.
    Assign(text);
}

template <class C, class O>
StringT<C, O>::StringT(const C* text, int maxLen) : mBuffer(EmptyBuffer<C>())
{
    Assign(text, maxLen);
}

template <class C, class O>
StringT<C, O>::StringT(const O* text) : mBuffer(EmptyBuffer<C>())
{
    // A partial conversion keeps the text before the stop.
    ConvertInto(mBuffer, text, -1);
}

template <class C, class O>
StringT<C, O>::StringT(const OtherString& other) : mBuffer(EmptyBuffer<C>())
{
    ConvertInto(mBuffer, other.GetData(), other.GetLength());
}

// Adopts a buffer of raw characters. A null buffer gives the empty string; otherwise the result
// obeys the rule for unlocked strings, a size of exactly the text and its NUL.
template <class C, class O>
StringT<C, O>::StringT(ConstRCPtr<LIBuffer> buffer) : mBuffer(EmptyBuffer<C>())
{
    if (!buffer)
        return;
    // Moved, so that the parameter does not count as a holder in the reference count tested next.
    mBuffer = std::move(buffer);
    // The text is cut at its first NUL, which changes the buffer: never do that to a buffer that
    // its other holders still read (a file's data, for one).
    if (mBuffer->GetRefCount() > 1)
        mBuffer = mBuffer->Duplicate(mBuffer->GetSize(), 0);
    // The count stops at the buffer's end, so text without a NUL is taken whole and the buffer
    // grows by one character: 6 bytes of wide text give length 3 and size 8.
    const int length = CountBeforeNul();
    MutableBuffer()->SetSize(ByteSizeOf<C>(uint64_t(length) + 1));
    MutableData()[length] = 0;
}

template <class C, class O>
StringT<C, O>::StringT(const StringT& other)
{
    // A locked buffer is still being written through a raw pointer, so the copy takes the text as
    // it stands now. Otherwise both strings share the buffer.
    if (other.IsLocked())
        mBuffer = NewTextBuffer(other.GetData(), size_t(other.GetLength()));
    else
        mBuffer = other.mBuffer;
}

template <class C, class O>
StringT<C, O>::StringT(StringT&& other) noexcept : mBuffer(std::move(other.mBuffer))
{
    // The moved-from string needs a buffer too, since the other methods use mBuffer without a null
    // test.
    other.mBuffer = EmptyBuffer<C>();
}

template <class C, class O>
StringT<C, O>::~StringT() = default;

template <class C, class O>
StringT<C, O>& StringT<C, O>::operator=(const StringT& other)
{
    if (this == &other)
        return *this;
    // Sharing needs both sides unlocked. A locked target must keep the buffer its writer points
    // into, and a locked source may still change, so either case copies characters.
    if (!IsLocked() && !other.IsLocked())
        mBuffer = other.mBuffer;
    else
        Assign(other.GetData(), other.GetLength());
    return *this;
}

template <class C, class O>
StringT<C, O>& StringT<C, O>::operator=(StringT&& other) noexcept
{
    if (this == &other)
        return *this;
    if (IsLocked() || other.IsLocked())
    {
        // With a lock on either side the move becomes a copy, and other keeps its text.
        Assign(other.GetData(), other.GetLength());
        return *this;
    }
    mBuffer = std::move(other.mBuffer);
    other.mBuffer = EmptyBuffer<C>();
    return *this;
}

template <class C, class O>
StringT<C, O>& StringT<C, O>::operator=(const C* text)
{
    Assign(text);
    return *this;
}

template <class C, class O>
StringT<C, O>& StringT<C, O>::operator=(const O* text)
{
    // Converted into a separate string first, so that a locked target goes through the copying
    // path of the assignment below. ConvertInto would replace the target's buffer.
    const StringT converted(text);
    return *this = converted;
}

// Takes text up to its NUL or maxLen characters, whichever comes first. Null or empty text clears
// the string.
template <class C, class O>
void StringT<C, O>::Assign(const C* text, int maxLen)
{
    size_t count = BoundedLength(text, maxLen);
    if (count == 0)
    {
        Clear();
        return;
    }
    if (!IsLocked())
    {
        // The new buffer is filled before the old one is let go, so text may point into this
        // string's own characters.
        mBuffer = NewTextBuffer(text, count);
        return;
    }
    // A locked string keeps its buffer, so its writer's pointer stays valid; the text is cut to
    // the locked size rather than written past it.
    const size_t room = mBuffer->GetSize() / sizeof(C);
    if (room == 0)
        return;
    // One place is kept for the NUL: a buffer locked at 4 characters takes abcdef as abc.
    count = std::min(count, room - 1);
    C* data = MutableData();
    // Uses memmove because text may overlap this same buffer.
    std::memmove(data, text, count * sizeof(C));
    data[count] = 0;
}

template <class C, class O>
HRESULT StringT<C, O>::AssignUtf8(const char* bytes, int byteCount)
{
    // The byte version already holds UTF-8, so the bytes are copied without a check. The if
    // constexpr keeps the UTF-16 code below out of that version altogether.
    if constexpr (std::is_same<C, char>::value)
    {
        Assign(bytes, byteCount);
        return S_OK;
    }
    else
    {
        if (bytes == nullptr || byteCount == 0 || bytes[0] == 0)
        {
            Clear();
            return S_OK;
        }
        if (!IsLocked())
            return AssignFromUtf8(mBuffer, bytes, byteCount);
        // A negative byteCount means NUL-terminated text, and the NUL is then counted and
        // converted with it.
        const size_t count = byteCount < 0 ? std::strlen(bytes) + 1 : size_t(byteCount);
        const size_t room = mBuffer->GetSize() / sizeof(C);
        if (room == 0)
            return E_FAIL;
        const uint8_t* source = reinterpret_cast<const uint8_t*>(bytes);
        uint16_t* start = reinterpret_cast<uint16_t*>(MutableData());
        uint16_t* target = start;
        // The target end lies one unit before the end of the room, so the closing NUL fits
        // wherever the conversion stops. After a failure the units converted so far remain.
        const ConversionResult result =
            ConvertUtf8ToUtf16(source, source + count, target, start + room - 1, true);
        *target = 0;
        return result == ConversionResult::Done ? S_OK : E_FAIL;
    }
}

template <class C, class O>
void StringT<C, O>::Clear()
{
    if (!IsLocked())
    {
        ShareEmpty();
        return;
    }
    // The locked buffer and its size stay as they are. A NUL in front is enough, because a locked
    // length is counted up to the first NUL.
    if (mBuffer->GetSize() >= sizeof(C))
        MutableData()[0] = 0;
}

template <class C, class O>
StringT<C, O> StringT<C, O>::Format(const C* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    StringT result = FormatV(format, arguments);
    va_end(arguments);
    return result;
}

template <class C, class O>
StringT<C, O> StringT<C, O>::FormatV(const C* format, va_list arguments)
{
    if (format == nullptr)
        return StringT();
    // The run-time's return value is not looked at: a longer result comes back cut to
    // kMaxFormattedLength characters, without an error.
    std::vector<C> work(size_t(kMaxFormattedLength) + 1, C(0));
    // The run-time leaves the NUL out when the text fills the area; the last slot keeps one.
    Chars<C>::VFormat(work.data(), size_t(kMaxFormattedLength), format, arguments);
    work[size_t(kMaxFormattedLength)] = 0;
    return StringT(work.data());
}

// --- Reading -------------------------------------------------------------------------------

template <class C, class O>
LIBuffer* StringT<C, O>::MutableBuffer() const
{
    // Buffers are held as const because strings share them. Before changing one through this
    // pointer, a caller must make sure that no other string reads it.
    return const_cast<LIBuffer*>(mBuffer.Get());
}

template <class C, class O>
C* StringT<C, O>::MutableData() const
{
    return static_cast<C*>(mBuffer->GetData());
}

template <class C, class O>
int StringT<C, O>::CountBeforeNul() const
{
    // The scan is bounded by the buffer size, so it ends even when a writer has overwritten the
    // closing NUL.
    const C* data = MutableData();
    const size_t units = mBuffer->GetSize() / sizeof(C);
    size_t n = 0;
    while (n < units && data[n] != 0)
        ++n;
    return int(n);
}

template <class C, class O>
void StringT<C, O>::ShareEmpty()
{
    // The mark belongs to the buffer, not to the string, so it is taken off before this string
    // lets the buffer go.
    if (IsLocked())
        MutableBuffer()->SetUnshareable(false);
    mBuffer = EmptyBuffer<C>();
}

template <class C, class O>
bool StringT<C, O>::IsLocked() const
{
    // The buffer's unshareable mark is the lock itself; the string keeps no second flag that could
    // disagree with it.
    return !mBuffer->IsShareable();
}

template <class C, class O>
int StringT<C, O>::GetLength() const
{
    if (IsLocked())
        return CountBeforeNul();
    // No scan is needed here, as the size is exactly the text and its NUL: 8 bytes of wide text
    // give 8 / 2 - 1 = 3. A locked buffer may be larger than its text, hence the count above.
    return int(mBuffer->GetSize() / sizeof(C)) - 1;
}

template <class C, class O>
bool StringT<C, O>::IsEmpty() const
{
    return GetData()[0] == 0;
}

template <class C, class O>
const C* StringT<C, O>::GetData() const
{
    return MutableData();
}

template <class C, class O>
C StringT<C, O>::operator[](int index) const
{
    // An index equal to the length is accepted and reads the closing NUL.
    if (index < 0 || index > GetLength())
        NB_THROW_OUT_OF_RANGE();
    return GetData()[index];
}

// --- Writing in place ------------------------------------------------------------------------

template <class C, class O>
C* StringT<C, O>::Lock(int n)
{
    // Locks do not nest: a second Lock returns null until Unlock has been called.
    if (IsLocked())
        return nullptr;
    // n counts characters including the NUL. Zero or a negative n asks for the present text and
    // its NUL.
    const int count = n > 0 ? n : GetLength() + 1;
    if (mBuffer->GetRefCount() > 1)
    {
        // Other holders must not see the coming writes, so the string moves to a duplicate. If
        // that fails, it throws with the string unchanged.
        ConstRCPtr<LIBuffer> privateCopy = mBuffer->Duplicate(ByteSizeOf<C>(uint32_t(count)), 0);
        if (!privateCopy)
            NB_THROW_RUNTIME();
        mBuffer = std::move(privateCopy);
    }
    // Marked before the pointer is handed out, so that strings copied from this one meanwhile take
    // their own characters instead of sharing the buffer.
    MutableBuffer()->SetUnshareable(true);
    MutableBuffer()->SetSize(ByteSizeOf<C>(uint32_t(count)));
    C* data = MutableData();
    // Closes the area at its last place, which also cuts a longer text: Lock(3) on abcdef leaves
    // ab.
    data[count - 1] = 0;
    return data;
}

template <class C, class O>
int StringT<C, O>::Unlock()
{
    // Returns 1 when there was no lock to release, 0 after releasing one.
    if (!IsLocked())
        return 1;
    const int length = CountBeforeNul();
    if (length == 0)
    {
        // Nothing was written, or a NUL was written in front: the string returns to the shared
        // empty buffer, and ShareEmpty removes the mark.
        ShareEmpty();
        return 0;
    }
    MutableBuffer()->SetUnshareable(false);
    // The size must shrink to the text, because an unlocked GetLength is computed from it. Locked
    // at 100 characters and filled with abc, the buffer ends at 4.
    MutableBuffer()->SetSize(ByteSizeOf<C>(uint64_t(length) + 1));
    MutableData()[length] = 0;
    return 0;
}

template <class C, class O>
void StringT<C, O>::SetCharAt(int index, C c)
{
    const int length = GetLength();
    if (index < 0 || index >= length)
        NB_THROW_RUNTIME();
    // Writing the same character again would only cost a duplicate of a shared buffer.
    if (GetData()[index] == c)
        return;
    const bool wasLocked = IsLocked();
    // A lock held by the caller is used and left in place; otherwise the string is locked just for
    // this write.
    C* data = wasLocked ? MutableData() : Lock(length + 1);
    data[index] = c;
    if (!wasLocked)
        Unlock();
}

// --- Substrings -------------------------------------------------------------------------------

template <class C, class O>
StringT<C, O> StringT<C, O>::Mid(int start, int count) const
{
    // The arithmetic runs in 64 bits so that start plus count cannot overflow.
    const int64_t length = GetLength();
    int64_t from = start;
    int64_t take = count;
    if (from < 0)
    {
        // A negative start counts from the end: with 5 characters, -2 becomes 3.
        from += length;
        if (from < 0)
        {
            // A window that ends before the text holds nothing; only a count that was negative
            // from the start means "the rest".
            if (take >= 0 && take + from <= 0)
                return StringT();
            // Drops the part of the window that lies before the text. With 5 characters, Mid(-7,
            // 4) has from = -2 and take = 4, which becomes 2, so the first two characters result.
            // A negative take stays negative and still means the rest.
            take += from;
            from = 0;
        }
    }
    if (from >= length || take == 0)
        return StringT();
    // Clips a window that runs past the end. A negative take does not meet this condition and
    // passes on unchanged.
    if (from + take > length)
        take = length - from;
    // A negative count takes the rest of the string.
    return StringT(GetData() + from, take < 0 ? -1 : int(take));
}

template <class C, class O>
StringT<C, O> StringT<C, O>::MidFrom(int start) const
{
    // For a negative start the count exceeds what is left, and Mid clips it: with 5 characters,
    // MidFrom(-2) calls Mid(-2, 7) and gets the last two.
    return Mid(start, GetLength() - start);
}

template <class C, class O>
StringT<C, O> StringT<C, O>::MidToEnd(int start) const
{
    return MidFrom(start);
}

template <class C, class O>
StringT<C, O> StringT<C, O>::Left(int n) const
{
    // A negative n gives the whole text, since Mid reads a negative count as the rest.
    return Mid(0, n);
}

template <class C, class O>
StringT<C, O> StringT<C, O>::Right(int n) const
{
    // An n above the length gives the whole text: with 5 characters, Mid(-7, 7) drops two places
    // before the text and takes 5.
    return Mid(-n, n);
}

template <class C, class O>
StringT<C, O> StringT<C, O>::Copy() const
{
    return *this;
}

// --- Building -----------------------------------------------------------------------------------

template <class C, class O>
void StringT<C, O>::Append(const StringT& other)
{
    if (other.IsEmpty())
        return;
    // Holding the other text keeps its characters valid while this buffer changes, also when the
    // other string is this one.
    const StringT source(other);
    const int length = GetLength();
    const int added = source.GetLength();
    const uint64_t total = uint64_t(length) + uint64_t(added) + 1;
    C* data = nullptr;
    const bool wasLocked = IsLocked();
    if (wasLocked)
    {
        // The caller's lock stays. The buffer is sized to the joined text, which starts its second
        // part at the first NUL, over whatever the unused places held.
        MutableBuffer()->SetSize(ByteSizeOf<C>(total));
        data = MutableData();
    }
    else
    {
        // When a string is appended to itself, source raises the reference count, so Lock switches
        // to a duplicate and source goes on reading the old buffer.
        data = Lock(int(total));
    }
    std::memcpy(data + length, source.GetData(), size_t(added) * sizeof(C));
    data[length + added] = 0;
    if (!wasLocked)
        Unlock();
}

template <class C, class O>
StringT<C, O> StringT<C, O>::operator+(const StringT& other) const
{
    StringT result(*this);
    result.Append(other);
    return result;
}

template <class C, class O>
StringT<C, O>& StringT<C, O>::operator+=(const StringT& other)
{
    Append(other);
    return *this;
}

template <class C, class O>
void StringT<C, O>::AppendWChar(wchar_t c)
{
    const wchar_t text[2] = {c, 0};
    // Goes through a string so that the byte version gets UTF-8: one wide character may add
    // several bytes, U+20AC for instance three.
    Insert(GetLength(), StringT(text));
}

template <class C, class O>
void StringT<C, O>::AppendChar(char c)
{
    const char text[2] = {c, 0};
    // The byte is read as UTF-8. In the wide version a byte above 0x7F is no complete character on
    // its own and adds nothing.
    InsertUtf8(GetLength(), text);
}

template <class C, class O>
HRESULT StringT<C, O>::Insert(int position, const StringT& other)
{
    const int length = GetLength();
    if (position < 0 || position > length)
        return E_INVALIDARG;
    if (position == length)
    {
        // At the end no rebuilding is needed, and Append writes behind the present text.
        Append(other);
        return S_OK;
    }
    // The result is put together apart from this string, so other may be this string itself. XY
    // inserted at 2 into abcd gives ab, then abXY, then abXYcd.
    StringT result = position == 0 ? StringT(other) : Left(position);
    if (position != 0)
        result.Append(other);
    result.Append(Mid(position, length - position));
    if (IsLocked())
    {
        // A locked buffer grows to the new text so that nothing is cut.
        MutableBuffer()->SetSize(ByteSizeOf<C>(uint64_t(result.GetLength()) + 1));
    }
    *this = result;
    return S_OK;
}

template <class C, class O>
HRESULT StringT<C, O>::InsertUtf8(int position, const char* utf8Text)
{
    if (position < 0 || position > GetLength())
        return E_INVALIDARG;
    return Insert(position, StringT(utf8Text));
}

template <class C, class O>
void StringT<C, O>::ReplaceAnyOf(const C* set, C replacement)
{
    // A NUL is refused as replacement because it would end the text at that place.
    if (replacement == 0 || set == nullptr)
        return;
    const int length = GetLength();
    const C* text = GetData();
    int first = 0;
    // The first hit is looked for before locking, so a text without one is left untouched and its
    // shared buffer is not duplicated.
    while (first < length && !InSet(set, text[first]))
        ++first;
    if (first == length)
        return;
    const bool wasLocked = IsLocked();
    // From here on data is used instead of text, because Lock may have moved the string to a
    // private copy.
    C* data = wasLocked ? MutableData() : Lock(length + 1);
    for (int i = first; i < length; ++i)
    {
        if (InSet(set, data[i]))
            data[i] = replacement;
    }
    if (!wasLocked)
        Unlock();
}

// --- Copies ---------------------------------------------------------------------------------------

namespace
{

// A copy of source with every character passed through map.
template <class S, class C>
S MapCharacters(const S& source, C (*map)(C))
{
    // Built from the characters rather than copied as a string, so a non-empty result starts with
    // a buffer of its own. One unit maps to one unit, which keeps the length.
    S result(source.GetData(), source.GetLength());
    const int length = result.GetLength();
    if (length == 0)
        return result;
    C* data = result.Lock(length + 1);
    for (int i = 0; i < length; ++i)
        data[i] = map(data[i]);
    result.Unlock();
    return result;
}

} // namespace

template <class C, class O>
StringT<C, O> StringT<C, O>::ToUpper() const
{
    return MapCharacters(*this, &Chars<C>::Upper);
}

template <class C, class O>
StringT<C, O> StringT<C, O>::ToLower() const
{
    return MapCharacters(*this, &Chars<C>::Lower);
}

template <class C, class O>
StringT<C, O> StringT<C, O>::Trim() const
{
    // Text made only of blanks comes out empty: TrimLeft leaves it as it is, then TrimRight
    // removes all of it.
    return TrimLeft().TrimRight();
}

template <class C, class O>
StringT<C, O> StringT<C, O>::TrimLeft() const
{
    return TrimLeftChars(Chars<C>::Blanks());
}

template <class C, class O>
StringT<C, O> StringT<C, O>::TrimLeftChars(const C* set) const
{
    const int length = GetLength();
    const C* text = GetData();
    int first = 0;
    while (first < length && InSet(set, text[first]))
        ++first;
    // A text made only of set characters stays as it is.
    if (first == 0 || first == length)
        return *this;
    return Mid(first, length - first);
}

template <class C, class O>
StringT<C, O> StringT<C, O>::TrimRight() const
{
    return TrimRightChars(Chars<C>::Blanks());
}

template <class C, class O>
StringT<C, O> StringT<C, O>::TrimRightChars(const C* set) const
{
    const int length = GetLength();
    const C* text = GetData();
    int end = length;
    while (end > 0 && InSet(set, text[end - 1]))
        --end;
    // With nothing to cut, the result can share this string's buffer.
    if (end == length)
        return *this;
    return Left(end);
}

template <class C, class O>
StringT<char, wchar_t> StringT<C, O>::ToUtf8() const
{
    // For a string that is already UTF-8 this is the plain copy, which can share the buffer; the
    // wide version reaches the converting constructor.
    return StringT<char, wchar_t>(*this);
}

template <class C, class O>
StringT<wchar_t, char> StringT<C, O>::ToUtf16() const
{
    return StringT<wchar_t, char>(*this);
}

// --- Searching ----------------------------------------------------------------------------------

template <class C, class O>
int StringT<C, O>::Find(const StringT& other) const
{
    const int length = GetLength();
    const int wanted = other.GetLength();
    // The empty text is found at 0, in an empty string as well.
    if (wanted == 0)
        return 0;
    const C* text = GetData();
    const C* found = std::search(text, text + length, other.GetData(), other.GetData() + wanted);
    return found == text + length ? -1 : int(found - text);
}

template <class C, class O>
int StringT<C, O>::ReverseFind(char c) const
{
    // The byte is a one-byte UTF-8 text; a byte above 0x7F alone is no text and never found.
    if (static_cast<unsigned char>(c) > 0x7F && !std::is_same<C, char>::value)
        return -1;
    const C wanted = C(static_cast<unsigned char>(c));
    const C* text = GetData();
    for (int i = GetLength() - 1; i >= 0; --i)
    {
        if (text[i] == wanted)
            return i;
    }
    return -1;
}

template <class C, class O>
int StringT<C, O>::ReverseFindBefore(C c, int position) const
{
    if (position < 0)
        return -1;
    const C* text = GetData();
    // The character at position is examined too, and a position past the end starts at the last
    // character. Looking for a in abcabc gives 3 from position 3 and 0 from position 2.
    for (int i = std::min(position, GetLength() - 1); i >= 0; --i)
    {
        if (text[i] == c)
            return i;
    }
    return -1;
}

template <class C, class O>
int StringT<C, O>::ToInt() const
{
    // The run-time's rules apply: 12px gives 12, and text that does not start with a number gives
    // 0.
    return Chars<C>::ToInt(GetData());
}

template <class C, class O>
typename StringT<C, O>::ArrayType StringT<C, O>::Split(const C* separators) const
{
    ArrayType pieces;
    SplitInto(pieces, separators);
    return pieces;
}

template <class C, class O>
int StringT<C, O>::SplitInto(ArrayType& array, const C* separators) const
{
    const int length = GetLength();
    const C* text = GetData();
    int first = 0;
    // Null separators match nothing, so the whole string becomes one piece.
    while (first < length && !InSet(separators, text[first]))
        ++first;
    if (first == length)
    {
        array.SetCount(1);
        // Without a separator the single piece is the string itself, which can share its buffer.
        // An empty string therefore gives one empty piece, not an empty array.
        array.ElementAt(0) = *this;
        return 1;
    }
    array.Clear();
    int start = 0;
    while (start < length)
    {
        // Adjacent separators give an empty piece between them: a,,b splits into a, an empty
        // string and b, while a, with its trailing comma gives just a.
        int end = start;
        while (end < length && !InSet(separators, text[end]))
            ++end;
        array.Append(StringT(text + start, end - start));
        // Past the separator; a trailing separator starts no further piece.
        start = end + 1;
    }
    return array.GetCount();
}

// --- Comparing ----------------------------------------------------------------------------------

template <class C, class O>
bool StringT<C, O>::operator==(const C* text) const
{
    // A null text equals the empty string.
    if (text == nullptr || text[0] == 0)
        return IsEmpty();
    if (IsEmpty())
        return false;
    return Chars<C>::CompareOrdinal(GetData(), text) == 0;
}

template <class C, class O>
bool StringT<C, O>::operator==(const StringT& other) const
{
    if (mBuffer == other.mBuffer)
        return true;
    // Compares characters up to the NUL rather than buffer sizes, so a locked string with spare
    // room can equal an unlocked one.
    return *this == other.GetData();
}

template <class C, class O>
bool StringT<C, O>::operator==(const O* text) const
{
    const StringT converted(text);
    return *this == converted.GetData();
}

template <class C, class O>
bool StringT<C, O>::operator<(const StringT& other) const
{
    if (mBuffer == other.mBuffer)
        return false;
    // Orders by character value, independent of the locale and in line with the equality above.
    return Chars<C>::CompareOrdinal(GetData(), other.GetData()) < 0;
}

template <class C, class O>
int StringT<C, O>::Compare(const StringT& other, bool caseSensitive) const
{
    if (mBuffer == other.mBuffer)
        return 0;
    return Compare(other.GetData(), caseSensitive);
}

template <class C, class O>
int StringT<C, O>::Compare(const C* text, bool caseSensitive) const
{
    // Stands in for a null text, which thus compares like an empty one.
    const C empty[1] = {0};
    const C* other = text != nullptr ? text : empty;
    if (caseSensitive)
        return Sign(Chars<C>::CompareOrdinal(GetData(), other));
    // The run-time's value is passed on as it is, so callers may rely on its sign but not on -1 or
    // 1.
    return Chars<C>::CompareNoCase(GetData(), other);
}

// Explicit instantiation compiles the members defined above for both widths, so each of them must
// build for wchar_t and for char.
template class StringT<wchar_t, char>;
template class StringT<char, wchar_t>;

// --- UTF conversions --------------------------------------------------------------------------------

bool IsLegalUtf8Sequence(const uint8_t* source, int length)
{
    if (source == nullptr || length < 1 || length > 4)
        return false;
    const uint8_t lead = source[0];
    if (TrailingBytesOf(lead) + 1 != length)
        return false;
    // Bytes from 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only begin overlong
    // forms, and leads above 0xF4 would pass U+10FFFF.
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4)
        return false;
    for (int i = 1; i < length; ++i)
    {
        if (source[i] < 0x80 || source[i] > 0xBF)
            return false;
    }
    if (length < 2)
        return true;
    // Overlong forms, encoded surrogates and code points above U+10FFFF.
    const uint8_t second = source[1];
    // For these leads the second byte decides. E0 9F BF would be U+07FF, which fits in two bytes;
    // ED A0 80 would be the surrogate U+D800; F0 8F BF BF would be U+FFFF, which fits in three; F4
    // 90 80 80 would be U+110000.
    switch (lead)
    {
    case 0xE0:
        return second >= 0xA0;
    case 0xED:
        return second <= 0x9F;
    case 0xF0:
        return second >= 0x90;
    case 0xF4:
        return second <= 0x8F;
    default:
        return true;
    }
}

// Moves source and target on by whole characters. When it stops early, source stands at the first
// character not converted and target just behind the last unit written. Malformed bytes stop it in
// lenient mode too.
ConversionResult ConvertUtf8ToUtf16(const uint8_t*& source, const uint8_t* sourceEnd, uint16_t*& target,
                                    uint16_t* targetEnd, bool lenient)
{
    static const uint8_t kLeadMasks[] = {0xFF, 0x1F, 0x0F, 0x07, 0x03, 0x01};
    while (source < sourceEnd)
    {
        const int trailing = TrailingBytesOf(*source);
        // Must come before the legality test, which reads the trailing bytes. With two bytes left,
        // a lead of 0xE2 needs two more behind it, and 2 >= 2 stops here.
        if (trailing >= sourceEnd - source)
            return ConversionResult::SourceExhausted;
        if (!IsLegalUtf8Sequence(source, trailing + 1))
            return ConversionResult::SourceIllegal;
        // The mask strips the length bits from the lead, then each trailing byte adds six bits. E2
        // 82 AC: 0x2, then 0x82, then 0x20AC.
        uint32_t codePoint = source[0] & kLeadMasks[trailing];
        for (int i = 1; i <= trailing; ++i)
            codePoint = (codePoint << 6) | (source[i] & 0x3F);
        if (target >= targetEnd)
            return ConversionResult::TargetExhausted;
        if (codePoint <= 0xFFFF)
        {
            if (IsHighSurrogate(codePoint) || IsLowSurrogate(codePoint))
            {
                if (!lenient)
                    return ConversionResult::SourceIllegal;
                codePoint = kReplacementCharacter;
            }
            *target++ = uint16_t(codePoint);
        }
        else if (codePoint <= 0x10FFFF)
        {
            // Both halves of a pair must fit, so that no lone half is written.
            if (target + 1 >= targetEnd)
                return ConversionResult::TargetExhausted;
            // Leaves 20 bits, ten for each half. U+1F600 becomes 0xF600, giving 0xD800 + 0x3D =
            // 0xD83D and 0xDC00 + 0x200 = 0xDE00.
            codePoint -= 0x10000;
            *target++ = uint16_t(0xD800 + (codePoint >> 10));
            *target++ = uint16_t(0xDC00 + (codePoint & 0x3FF));
        }
        else
        {
            if (!lenient)
                return ConversionResult::SourceIllegal;
            *target++ = uint16_t(kReplacementCharacter);
        }
        source += trailing + 1;
    }
    return ConversionResult::Done;
}

ConversionResult ConvertUtf16ToUtf8(const uint16_t*& source, const uint16_t* sourceEnd, uint8_t*& target,
                                    uint8_t* targetEnd, bool lenient)
{
    static const uint8_t kLeadBytes[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
    while (source < sourceEnd)
    {
        // Each early return sets source back to this unit, so a stop does not swallow half a
        // character.
        const uint16_t* start = source;
        uint32_t codePoint = *source++;
        if (IsHighSurrogate(codePoint))
        {
            if (source >= sourceEnd)
            {
                // A high surrogate as the last unit stops the conversion in lenient mode as well,
                // because its second half could still follow.
                source = start;
                return ConversionResult::SourceExhausted;
            }
            if (IsLowSurrogate(*source))
            {
                // Joins the two halves: 0xD83D and 0xDE00 give 0xF400 + 0x200 + 0x10000 = 0x1F600.
                codePoint = ((codePoint - 0xD800) << 10) + (*source - 0xDC00) + 0x10000;
                ++source;
            }
            else if (!lenient)
            {
                source = start;
                return ConversionResult::SourceIllegal;
            }
        }
        else if (IsLowSurrogate(codePoint) && !lenient)
        {
            source = start;
            return ConversionResult::SourceIllegal;
        }
        // A lone surrogate let through by lenient lies below 0x10000 and takes three bytes.
        const int bytes = codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
        if (targetEnd - target < bytes)
        {
            source = start;
            return ConversionResult::TargetExhausted;
        }
        // Fills from the last byte backwards, as the low six bits are at hand first; the lead
        // takes what is left. U+20AC gives AC, then 82, and the remaining 2 makes E2.
        for (int i = bytes - 1; i > 0; --i)
        {
            target[i] = uint8_t(0x80 | (codePoint & 0x3F));
            codePoint >>= 6;
        }
        target[0] = uint8_t(codePoint | kLeadBytes[bytes]);
        target += bytes;
    }
    return ConversionResult::Done;
}

// Builds a new buffer and stores it in target at the end, so other holders of the old buffer are
// not affected and text may point into it.
HRESULT AssignFromUtf8(ConstRCPtr<LIBuffer>& target, const char* text, int byteCount)
{
    if (text == nullptr || byteCount == 0 || text[0] == 0)
    {
        target = EmptyBuffer<wchar_t>();
        return S_OK;
    }
    const size_t count = byteCount < 0 ? std::strlen(text) + 1 : size_t(byteCount);
    // One unit per byte at most, plus the NUL.
    const size_t units = count + 1;
    ConstRCPtr<LIBuffer> buffer = LStringBuffer::Create(ByteSizeOf<uint16_t>(units), true);
    const uint8_t* source = reinterpret_cast<const uint8_t*>(text);
    uint16_t* start = static_cast<uint16_t*>(buffer->GetData());
    uint16_t* written = start;
    const ConversionResult result =
        ConvertUtf8ToUtf16(source, source + count, written, start + units - 1, true);
    // The converter was not given this last unit; the NUL here makes sure that the scan below
    // ends.
    start[units - 1] = 0;
    size_t length = 0;
    while (start[length] != 0)
        ++length;
    LIBuffer* mutableBuffer = const_cast<LIBuffer*>(buffer.Get());
    // Shrinks the worst-case buffer to what GetLength expects. Three bytes for U+20AC reserve 4
    // units, but the text is 1 long and the size becomes 4 bytes.
    mutableBuffer->SetSize(ByteSizeOf<uint16_t>(uint64_t(length) + 1));
    static_cast<uint16_t*>(buffer->GetData())[length] = 0;
    target = std::move(buffer);
    return result == ConversionResult::Done ? S_OK : E_FAIL;
}

HRESULT AssignFromUtf16(ConstRCPtr<LIBuffer>& target, const wchar_t* text, int unitCount)
{
    if (text == nullptr || unitCount == 0 || text[0] == 0)
    {
        target = EmptyBuffer<char>();
        return S_OK;
    }
    const size_t count = unitCount < 0 ? std::wcslen(text) + 1 : size_t(unitCount);
    // At most three bytes per unit (four per surrogate pair), plus the NUL.
    const uint64_t bytes = uint64_t(count) * 4 + 1;
    ConstRCPtr<LIBuffer> buffer = LStringBuffer::Create(ByteSizeOf<uint8_t>(bytes), true);
    // On Windows wchar_t has 16 bits, so the text can be read as UTF-16 units.
    const uint16_t* source = reinterpret_cast<const uint16_t*>(text);
    uint8_t* start = static_cast<uint8_t*>(buffer->GetData());
    uint8_t* written = start;
    const ConversionResult result =
        ConvertUtf16ToUtf8(source, source + count, written, start + bytes - 1, true);
    start[bytes - 1] = 0;
    // Measured up to the first NUL, so text behind a NUL inside the source is dropped.
    const size_t length = std::strlen(reinterpret_cast<const char*>(start));
    LIBuffer* mutableBuffer = const_cast<LIBuffer*>(buffer.Get());
    mutableBuffer->SetSize(uint32_t(length + 1));
    static_cast<uint8_t*>(buffer->GetData())[length] = 0;
    target = std::move(buffer);
    // After a failure target still holds the text before the stop, which the converting
    // constructors keep.
    return result == ConversionResult::Done ? S_OK : E_FAIL;
}

// --- Number formatters --------------------------------------------------------------------------------

namespace
{

// digits with a point before the last decimals of them, zero-padded in front as needed.
String InsertDecimalPoint(const String& digits, int decimals)
{
    if (decimals <= 0)
        return digits;
    String padded = digits;
    // Padding stops at exactly decimals digits, so no zero stands before the point: with 2
    // decimals, 5 becomes 05 and then .05, while 1234 becomes 12.34.
    while (padded.GetLength() < decimals)
        padded.Insert(0, String(L'0'));
    const int whole = padded.GetLength() - decimals;
    return padded.Left(whole) + String(L".") + padded.MidFrom(whole);
}

} // namespace

String FormatFixedPointInt(int value, int decimals)
{
    if (value >= 0 || decimals <= 0)
        return InsertDecimalPoint(String::Format(L"%d", value), decimals);
    // The sign stays in front of the padded digits: -5 with 2 decimals reads -.05.
    const unsigned magnitude = 0u - unsigned(value);
    // Negating in unsigned arithmetic keeps INT_MIN exact, whose magnitude 2147483648 does not fit
    // an int; with 2 decimals it reads -21474836.48.
    return String(L"-") + InsertDecimalPoint(String::Format(L"%u", magnitude), decimals);
}

String FormatFixedPointUInt(unsigned value, int decimals)
{
    return InsertDecimalPoint(String::Format(L"%u", value), decimals);
}

String FormatDouble(double value, int decimals)
{
    // Negative decimals leave the precision to the run-time, which writes six places.
    if (decimals < 0)
        return String::Format(L"%lf", value);
    // The doubled percent sign yields a single one, so 3 decimals build the format %.3lf for the
    // call below.
    const String format = String::Format(L"%%.%dlf", decimals);
    return String::Format(format.GetData(), value);
}

} // namespace NB
