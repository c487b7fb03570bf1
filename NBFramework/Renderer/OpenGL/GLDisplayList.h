#pragma once
// NB::LGLDisplayList: a block of GL display lists holding compiled geometry; the OpenGL renderer
// caches one per polyline and colour-rectangle list, keyed by the object's identity.
//
// The names are reserved on the first BeginCompile and freed with the object, when the context they
// were made in is current; otherwise they die with that context (another window's context may use
// the same names for lists of its own).
// Threads: the thread whose GL context is current (the UI thread).

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Renderer/OpenGL/GLHeaders.h"

#include <cstdint>

namespace NB
{

class LGLDisplayList : public virtual LRefCountedObject
{
public:
    // A block of count lists with no names yet; null for a count of 0 or less.
    static RCPtr<LGLDisplayList> Create(int32_t count);
    ~LGLDisplayList() override;
    LGLDisplayList(const LGLDisplayList&) = delete;
    LGLDisplayList& operator=(const LGLDisplayList&) = delete;

    // Starts compiling list index (GL_COMPILE: nothing is drawn meanwhile); E_FAIL when GL gave no
    // names or the context lost them.
    HRESULT BeginCompile(int32_t index);
    // E_FAIL as BeginCompile.
    HRESULT EndCompile();
    // Replays lists first .. first + count - 1; E_FAIL without names, E_INVALIDARG for a range
    // beyond the block.
    HRESULT Call(int32_t first, int32_t count);

    int32_t GetCount() const { return mCount; }
    // Whether the block holds names made in, and still known to, the current context.
    bool HasNames() const;

private:
    explicit LGLDisplayList(int32_t count) : mCount(count) {}

    static constexpr GLuint kNoNames = static_cast<GLuint>(-1);

    GLuint mBase = kNoNames;
    int32_t mCount = 0;
    HGLRC mContext = nullptr;
};

} // namespace NB
