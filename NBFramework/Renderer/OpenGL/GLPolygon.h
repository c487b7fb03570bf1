#pragma once
// NB::CGLPolygon: fills a polygon by GLU tessellation. GLU issues the triangles itself, straight
// into the display list being compiled when there is one.
//
// One tessellator and one vertex buffer serve the whole process: made on first use, kept to the
// end, reused for every polygon. Threads: the UI thread only (both are unguarded).

#include "NBFramework/Utilities/Graphics/PointT.h"

#include <cstdint>

namespace NB
{

class CGLPolygon
{
public:
    // Makes the shared tessellator on first use.
    CGLPolygon();

    // Fills the polygon of count points (closed implicitly), with GLU's default winding rule.
    void Tessellate(const PointT<float>* points, int32_t count);
};

} // namespace NB
