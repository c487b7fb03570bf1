# Cross build for 32-bit Windows, for the 32-bit installer package (it cannot run on these machines).
set(NB_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
