#pragma once
// Value classes made countable: NB::LWrapper<T, Base> (for example the device values,
// LWrapper<ParamValues>), whose text is the class name, and NB::LWrapperStringable, a counted
// wide string whose text is the string itself (string payloads of notifications, tree-node
// values, item tags).

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Storage/TaggableObject.h"

namespace NB
{

template <class T, class Base = LRefCountedObject>
class LWrapper : public T, public virtual Base
{
public:
    LWrapper() = default;
    // A deep copy of value (T's own copy).
    explicit LWrapper(const T& value) : T(value) {}

    static RCPtr<LWrapper> Create() { return RCPtr<LWrapper>(new LWrapper()); }
    static RCPtr<LWrapper> Create(const T& value) { return RCPtr<LWrapper>(new LWrapper(value)); }

    T& GetWrapped() { return *this; }
    const T& GetWrapped() const { return *this; }

    String ToString() const override { return LRefCountedObject::ToString(); }
};

// The text of a wrapped wide string: the string itself.
inline String StringToString(const String& text) { return text; }

template <class S = String, String (*ToStringFn)(const S&) = &StringToString, class Base = LTaggableObject>
class LWrapperStringable : public S, public virtual Base
{
public:
    LWrapperStringable() = default;
    explicit LWrapperStringable(const S& text) : S(text) {}

    // A new counted wrapper holding a copy of text.
    static RCPtr<LWrapperStringable> Create(const S& text = S())
    {
        return RCPtr<LWrapperStringable>(new LWrapperStringable(text));
    }

    const S& GetString() const { return *this; }

    String ToString() const override { return ToStringFn(*this); }
};

// A counted string whose text is the string itself, as a tag (list entries made from texts).
inline RCPtr<LTaggableObject> MakeStringTag(const String& text)
{
    return RCPtr<LTaggableObject>(LWrapperStringable<>::Create(text));
}

} // namespace NB
