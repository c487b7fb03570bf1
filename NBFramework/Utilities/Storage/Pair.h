#pragma once
// Pairs: NB::Pair<A, B>, a plain value pair, and NB::LPair<K, V, ToStringFn>, a counted pair of a
// key and a value that travels as a notification payload and fills the hashed lists' buckets.
// The counted pair's text is ToStringFn applied to its key (for example ParamDescriptorToString,
// which prints a parameter id), or the class name when no function is given.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

namespace NB
{

template <class A, class B>
struct Pair
{
    A mFirst{};
    B mSecond{};

    bool operator==(const Pair& other) const { return mFirst == other.mFirst && mSecond == other.mSecond; }
    bool operator!=(const Pair& other) const { return !(*this == other); }
};

template <class K, class V, String (*ToStringFn)(const K&) = nullptr>
class LPair : public virtual LRefCountedObject
{
public:
    using KeyType = K;
    using ValueType = V;

    LPair() = default;
    LPair(const K& key, const V& value) : mKey(key), mValue(value) {}

    static RCPtr<LPair> Create(const K& key, const V& value) { return RCPtr<LPair>(new LPair(key, value)); }

    const K& GetKey() const { return mKey; }
    K& GetKey() { return mKey; }
    void SetKey(const K& key) { mKey = key; }
    const V& GetValue() const { return mValue; }
    V& GetValue() { return mValue; }
    void SetValue(const V& value) { mValue = value; }

    String ToString() const override { return KeyText<ToStringFn>(); }

private:
    template <String (*Fn)(const K&)>
    String KeyText() const
    {
        if constexpr (Fn == nullptr)
            return LRefCountedObject::ToString();
        else
            return Fn(mKey);
    }

    K mKey{};
    V mValue{};
};

} // namespace NB
