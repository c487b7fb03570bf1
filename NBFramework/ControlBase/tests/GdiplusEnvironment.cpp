// Bitmaps (visual parts, look overlays) need GDI+ running for the whole test program.
#include "NBFramework/Utilities/Graphics/tests/GdiplusSession.h"

namespace
{

::testing::Environment* const sGdiplus = ::testing::AddGlobalTestEnvironment(new NBTest::GdiplusSession);

} // namespace
