# Precompiled headers: windows.h (with the compiler intrinsics it pulls in), the standard library and,
# for the test programs, GoogleTest are parsed once for the whole build instead of once a source file,
# which was most of the build's time. Two headers are built, one for libraries and programs and one for
# test programs; every target reuses one of them, so all targets must compile with the same options
# (a target whose options differ still builds: GCC then reads the headers as text and warns).
# Off with -DNB_PRECOMPILED_HEADERS=OFF.
option(NB_PRECOMPILED_HEADERS "Reuse precompiled system and test headers" ON)

set(NB_PCH_SYSTEM_HEADERS
  <windows.h>
  "$<$<COMPILE_LANGUAGE:CXX>:<algorithm$<ANGLE-R>>"
  "$<$<COMPILE_LANGUAGE:CXX>:<atomic$<ANGLE-R>>"
  "$<$<COMPILE_LANGUAGE:CXX>:<cmath$<ANGLE-R>>"
  "$<$<COMPILE_LANGUAGE:CXX>:<cstdint$<ANGLE-R>>"
  "$<$<COMPILE_LANGUAGE:CXX>:<cstring$<ANGLE-R>>"
  "$<$<COMPILE_LANGUAGE:CXX>:<functional$<ANGLE-R>>"
  "$<$<COMPILE_LANGUAGE:CXX>:<map$<ANGLE-R>>"
  "$<$<COMPILE_LANGUAGE:CXX>:<memory$<ANGLE-R>>"
  "$<$<COMPILE_LANGUAGE:CXX>:<mutex$<ANGLE-R>>"
  "$<$<COMPILE_LANGUAGE:CXX>:<string$<ANGLE-R>>"
  "$<$<COMPILE_LANGUAGE:CXX>:<thread$<ANGLE-R>>"
  "$<$<COMPILE_LANGUAGE:CXX>:<vector$<ANGLE-R>>")

if(NB_PRECOMPILED_HEADERS)
  set(pch_source ${CMAKE_BINARY_DIR}/pch/Precompiled.cpp)
  file(WRITE ${pch_source}.new "// The precompiled headers' own source; it compiles nothing.\n")
  file(COPY_FILE ${pch_source}.new ${pch_source} ONLY_IF_DIFFERENT)
  add_library(nb_pch_system OBJECT ${pch_source})
  target_precompile_headers(nb_pch_system PRIVATE ${NB_PCH_SYSTEM_HEADERS})
  add_library(nb_pch_tests OBJECT ${pch_source})
  nb_test_compile_options(nb_pch_tests)
  target_link_libraries(nb_pch_tests PRIVATE GTest::gtest)
  target_precompile_headers(nb_pch_tests PRIVATE ${NB_PCH_SYSTEM_HEADERS}
    "$<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h$<ANGLE-R>>")
endif()

# nb_precompiled_headers(<target> SYSTEM|TESTS): the target compiles with one of the two headers.
function(nb_precompiled_headers target kind)
  if(NB_PRECOMPILED_HEADERS)
    string(TOLOWER ${kind} kind)
    target_precompile_headers(${target} REUSE_FROM nb_pch_${kind})
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
  endif()
endfunction()
