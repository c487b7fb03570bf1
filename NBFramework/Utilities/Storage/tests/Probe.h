#pragma once
// Test helper: a counted object that knows how many of its kind are alive.

#include "NBFramework/ObjectBase/RefCountedObject.h"

namespace NBTest
{

class LProbe : public virtual NB::LRefCountedObject
{
public:
    explicit LProbe(int id = 0) : mID(id) { ++sAlive; }
    ~LProbe() override { --sAlive; }

    static NB::RCPtr<LProbe> Create(int id = 0) { return NB::RCPtr<LProbe>(new LProbe(id)); }

    int mID;
    static inline int sAlive = 0;
};

} // namespace NBTest
