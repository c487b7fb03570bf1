#pragma once
// The counted base of every shared object and its intrusive smart pointers.
//
// Derive from LRefCountedObject always as a virtual base, so that a class mixing in several
// counted interfaces still has one count. Hold objects through ConstRCPtr / RCPtr; the last
// release destroys the object.
//
// Cycle breaking: an object whose own members hold references back to it counts those with
// AddInternalRefs. When a release leaves only those internal references, the object's
// ReleaseInternalReferences runs once (it drops them), and the object is destroyed when that
// release returns.
//
// Copy on write: an object marked with SetUnshareable(true) is private to its one holder; any
// other pointer that acquires it meanwhile gets its own copy through CreateCopy. Only string
// buffers are ever marked.
//
// Threads: the counts are atomic, so references may be taken and dropped on any thread. The
// shareable mark is a plain byte: only the thread that holds the object alone marks it.

#include "NBFramework/ObjectBase/Exception.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace NB
{

template <class C, class O>
class StringT;
using String = StringT<wchar_t, char>;

template <class T>
class ConstRCPtr;
template <class T>
class RCPtr;

class IStringable
{
public:
    virtual ~IStringable() = default;
    // A readable text of the object (wide).
    virtual String ToString() const = 0;
};

class IUndoable : public IStringable
{
public:
    virtual void Undo() = 0;
};

class LRefCountedObject : public IUndoable
{
public:
    LRefCountedObject() = default;
    // A copy is a new object: it starts uncounted and shareable.
    LRefCountedObject(const LRefCountedObject&) noexcept {}
    LRefCountedObject& operator=(const LRefCountedObject&) noexcept { return *this; }

    // The run-time class name, e.g. "class NB::LControl".
    String ToString() const override;
    // Always throws the logic error "Undo() not implemented for RefCountedObject".
    void Undo() override;

    // Atomic increment; returns the new count.
    virtual int32_t AddRef() const;
    // Drops one reference (see the class comment for the cycle-breaking hook); destroys the
    // object when the count reaches 0. Returns the new count.
    virtual int32_t Release() const;
    // Drops the references the object's own members hold back to it. Overrides release those,
    // lower the internal count with AddInternalRefs(-k), then return this default's result:
    // 0 when no internal reference and exactly one reference remain, else E_FAIL.
    virtual HRESULT ReleaseInternalReferences();
    // A new, independent, shareable copy. The default throws the logic error
    // "CreateCopy() not implemented for RefCountedObject".
    virtual ConstRCPtr<LRefCountedObject> CreateCopy() const;

    virtual ~LRefCountedObject() = default;

    // true marks the object private to its one holder; throws the runtime error from
    // "NB::LRefCountedObject::SetUnshareable" when more than one reference exists (mark kept).
    // false makes it shareable again and never throws.
    void SetUnshareable(bool unshareable) const;
    bool IsShareable() const { return mShareable; }
    // Adds delta (positive or negative) to the count of references held by the object's members.
    void AddInternalRefs(int32_t delta) const;

    int32_t GetRefCount() const { return mRefCount.load(); }
    int32_t GetInternalRefCount() const { return mInternalRefCount.load(); }

private:
    mutable std::atomic<int32_t> mRefCount{0};
    mutable std::atomic<int32_t> mInternalRefCount{0};
    // ReleaseInternalReferences calls running on behalf of Release.
    mutable std::atomic<int32_t> mHookDepth{0};
    mutable bool mShareable = true;
};

// The counted base of any pointee (T must derive from LRefCountedObject).
template <class T>
inline const LRefCountedObject* CountedBaseOf(const T* object)
{
    return object;
}

// Intrusive counted pointer with const access. A non-null pointer owns one counted reference.
template <class T>
class ConstRCPtr
{
public:
    using ElementType = T;

    ConstRCPtr() noexcept = default;
    ConstRCPtr(std::nullptr_t) noexcept {}
    ConstRCPtr(const T* object) : mPointer(const_cast<T*>(object)) { Acquire(); }
    ConstRCPtr(const ConstRCPtr& other) : mPointer(other.mPointer) { Acquire(); }
    ConstRCPtr(ConstRCPtr&& other) noexcept : mPointer(other.mPointer) { other.mPointer = nullptr; }
    // Upcast to a base class of the source's class.
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    ConstRCPtr(const ConstRCPtr<U>& other) : mPointer(other.GetMutable_())
    {
        Acquire();
    }

    // Run-time checked cast (dynamic_cast) from a pointer to another class; null when the object
    // is not a T (no error; the source keeps its reference).
    template <class U>
    [[nodiscard]] static ConstRCPtr CastFrom(const ConstRCPtr<U>& other)
    {
        ConstRCPtr result;
        result.mPointer = dynamic_cast<T*>(other.GetMutable_());
        result.Acquire();
        return result;
    }

    ~ConstRCPtr() { ReleaseHeld(); }

    // Takes the new object before dropping the old, so assigning an alias is safe.
    ConstRCPtr& operator=(const ConstRCPtr& other)
    {
        AssignPointer(other.mPointer);
        return *this;
    }
    ConstRCPtr& operator=(ConstRCPtr&& other) noexcept;
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    ConstRCPtr& operator=(const ConstRCPtr<U>& other)
    {
        AssignPointer(other.GetMutable_());
        return *this;
    }
    ConstRCPtr& operator=(const T* object)
    {
        AssignPointer(const_cast<T*>(object));
        return *this;
    }
    ConstRCPtr& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }

    // Releases the held object; the pointer becomes null.
    void Reset();
    // Copy on write: when others share the object, replace it by a private copy (CreateCopy).
    // Throws a logic error naming T when the copy fails or is not a T (the pointer is then null).
    void Unshare();
    // The object's ToString, or the empty string for a null pointer (defined in StringT.h).
    String ToString() const;

    const T* Get() const noexcept { return mPointer; }
    const T* operator->() const noexcept { return mPointer; }
    const T& operator*() const noexcept { return *mPointer; }
    explicit operator bool() const noexcept { return mPointer != nullptr; }
    bool operator!() const noexcept { return mPointer == nullptr; }

    template <class U>
    bool operator==(const ConstRCPtr<U>& other) const noexcept
    {
        return SameObject(other.Get());
    }
    template <class U>
    bool operator!=(const ConstRCPtr<U>& other) const noexcept
    {
        return !SameObject(other.Get());
    }
    bool operator==(const T* object) const noexcept { return mPointer == object; }
    bool operator!=(const T* object) const noexcept { return mPointer != object; }
    bool operator==(std::nullptr_t) const noexcept { return mPointer == nullptr; }
    bool operator!=(std::nullptr_t) const noexcept { return mPointer != nullptr; }
    bool operator<(const ConstRCPtr& other) const noexcept { return mPointer < other.mPointer; }

    // For the pointer templates only.
    T* GetMutable_() const noexcept { return mPointer; }

protected:
    // AddRef, then Unshare when the object is marked unshareable.
    void Acquire();
    void AssignPointer(T* object);
    void ReleaseHeld() noexcept;
    template <class U>
    bool SameObject(const U* other) const noexcept
    {
        if (mPointer == nullptr || other == nullptr)
            return static_cast<const void*>(mPointer) == static_cast<const void*>(other);
        return CountedBaseOf(static_cast<const T*>(mPointer)) == CountedBaseOf(other);
    }

    T* mPointer = nullptr;
};

// Intrusive counted pointer with non-const access; converts to ConstRCPtr<T>.
template <class T>
class RCPtr : public ConstRCPtr<T>
{
public:
    RCPtr() noexcept = default;
    RCPtr(std::nullptr_t) noexcept {}
    RCPtr(T* object) : ConstRCPtr<T>(object) {}
    RCPtr(const RCPtr& other) : ConstRCPtr<T>(other) {}
    RCPtr(RCPtr&& other) noexcept : ConstRCPtr<T>(std::move(other)) {}
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    RCPtr(const RCPtr<U>& other) : ConstRCPtr<T>(other)
    {
    }

    // Run-time checked cast; null when the object is not a T.
    template <class U>
    [[nodiscard]] static RCPtr CastFrom(const RCPtr<U>& other)
    {
        return RCPtr(dynamic_cast<T*>(other.Get()));
    }

    RCPtr& operator=(const RCPtr& other)
    {
        this->AssignPointer(other.mPointer);
        return *this;
    }
    RCPtr& operator=(RCPtr&& other) noexcept
    {
        ConstRCPtr<T>::operator=(std::move(other));
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    RCPtr& operator=(const RCPtr<U>& other)
    {
        this->AssignPointer(other.Get());
        return *this;
    }
    RCPtr& operator=(T* object)
    {
        this->AssignPointer(object);
        return *this;
    }
    RCPtr& operator=(std::nullptr_t)
    {
        this->Reset();
        return *this;
    }

    T* Get() const noexcept { return this->mPointer; }
    T* operator->() const noexcept { return this->mPointer; }
    T& operator*() const noexcept { return *this->mPointer; }
};

// ---------------------------------------------------------------------------------------------

template <class T>
void ConstRCPtr<T>::Acquire()
{
    if (mPointer == nullptr)
        return;
    const LRefCountedObject* counted = CountedBaseOf(static_cast<const T*>(mPointer));
    counted->AddRef();
    if (counted->IsShareable())
        return;
    try
    {
        Unshare();
    }
    catch (...)
    {
        // The reference taken above must not leak when the copy cannot be made.
        ReleaseHeld();
        throw;
    }
}

template <class T>
void ConstRCPtr<T>::AssignPointer(T* object)
{
    if (SameObject(object))
        return;
    T* old = mPointer;
    mPointer = object;
    try
    {
        Acquire();
    }
    catch (...)
    {
        if (old != nullptr)
            CountedBaseOf(static_cast<const T*>(old))->Release();
        throw;
    }
    if (old != nullptr)
        CountedBaseOf(static_cast<const T*>(old))->Release();
}

template <class T>
ConstRCPtr<T>& ConstRCPtr<T>::operator=(ConstRCPtr&& other) noexcept
{
    if (this != &other)
    {
        T* old = mPointer;
        mPointer = other.mPointer;
        other.mPointer = nullptr;
        if (old != nullptr)
            CountedBaseOf(static_cast<const T*>(old))->Release();
    }
    return *this;
}

template <class T>
void ConstRCPtr<T>::ReleaseHeld() noexcept
{
    T* old = mPointer;
    mPointer = nullptr;
    if (old != nullptr)
        CountedBaseOf(static_cast<const T*>(old))->Release();
}

template <class T>
void ConstRCPtr<T>::Reset()
{
    ReleaseHeld();
}

template <class T>
void ConstRCPtr<T>::Unshare()
{
    if (mPointer == nullptr)
        return;
    const LRefCountedObject* counted = CountedBaseOf(static_cast<const T*>(mPointer));
    if (counted->GetRefCount() <= 1)
        return;
    T* copied = nullptr;
    ConstRCPtr<LRefCountedObject> copy = counted->CreateCopy();
    copied = dynamic_cast<T*>(copy.GetMutable_());
    if (copied != mPointer)
    {
        T* old = mPointer;
        mPointer = copied;
        if (mPointer != nullptr)
            CountedBaseOf(static_cast<const T*>(mPointer))->AddRef();
        if (old != nullptr)
            CountedBaseOf(static_cast<const T*>(old))->Release();
    }
    if (mPointer == nullptr)
    {
        const std::string typeName = TypeNameOf(typeid(T));
        const std::string function = "NB::ConstRCPtr<" + typeName + ">::Unshare";
        ThrowException<std::logic_error>(ExceptionDetail(typeName), function.c_str(), __FILE__, __LINE__);
    }
}

} // namespace NB
