#pragma once
// NB::LHolder<T>: one value made countable, kept in a heap cell of its own; the payload of
// notifications that carry a flag, a count, an index or a state. Its text is the class name.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <memory>

namespace NB
{

template <class T>
class LHolder : public virtual LRefCountedObject
{
public:
    LHolder() : mValue(new T()) {}
    explicit LHolder(const T& value) : mValue(new T(value)) {}

    // A new holder of a copy of value.
    static RCPtr<LHolder> Create(const T& value) { return RCPtr<LHolder>(new LHolder(value)); }

    const T& GetValue() const { return *mValue; }
    T& GetValue() { return *mValue; }
    void SetValue(const T& value) { *mValue = value; }

private:
    std::unique_ptr<T> mValue;
};

} // namespace NB
