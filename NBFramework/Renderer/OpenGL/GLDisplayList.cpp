/*
 * Reserves a block of GL list names on first use and checks, before compiling, replaying or
 * deleting, that the context they belong to is current.
 */
#include "NBFramework/Renderer/OpenGL/GLDisplayList.h"

namespace NB
{

RCPtr<LGLDisplayList> LGLDisplayList::Create(int32_t count)
{
    if (count <= 0)
        return RCPtr<LGLDisplayList>();
    return RCPtr<LGLDisplayList>(new LGLDisplayList(count));
}

LGLDisplayList::~LGLDisplayList()
{
    if (HasNames())
    {
        glDeleteLists(mBase, mCount);
        DrainGLErrors();
    }
    mBase = kNoNames;
}

bool LGLDisplayList::HasNames() const
{
    // The context is compared first because glIsList answers for the current context, where the
    // same number may be another block's list.
    return mBase != kNoNames && mContext == wglGetCurrentContext() && glIsList(mBase) == GL_TRUE;
}

HRESULT LGLDisplayList::BeginCompile(int32_t index)
{
    if (mBase == kNoNames)
    {
        const GLuint base = glGenLists(mCount);
        // 0 means failure; mBase then stays kNoNames, so the next BeginCompile tries again.
        if (base != 0)
        {
            mBase = base;
            mContext = wglGetCurrentContext();
        }
    }
    if (!HasNames())
        return E_FAIL;
    glNewList(mBase + index, GL_COMPILE);
    DrainGLErrors();
    return S_OK;
}

HRESULT LGLDisplayList::EndCompile()
{
    if (!HasNames())
        return E_FAIL;
    glEndList();
    DrainGLErrors();
    return S_OK;
}

HRESULT LGLDisplayList::Call(int32_t first, int32_t count)
{
    if (mBase == kNoNames || mContext != wglGetCurrentContext())
        return E_FAIL;
    // With mCount 4 and first 2, count 2 passes, while count 3 reaches 5 and is refused.
    if (first < 0 || count < 0 || first + count > mCount)
        return E_INVALIDARG;
    for (int32_t index = first; index < first + count; ++index)
    {
        // Lists ahead of a missing one have already been drawn when E_FAIL comes back.
        if (glIsList(mBase + index) != GL_TRUE)
            return E_FAIL;
        glCallList(mBase + index);
        DrainGLErrors();
    }
    return S_OK;
}

} // namespace NB
