# GoogleTest, built from Debian's source with the cross compiler.
enable_testing()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# A test program's own files compile unoptimised in every build type: they are mostly GoogleTest's
# macros, which take long to optimise and run no quicker for it. The libraries they test compile as the
# build type says, so the release build's tests run the optimised code that ships.
function(nb_test_compile_options target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O0>)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cmake)

# Test programs compile their sources in batches (unity builds): a test file's own code is mostly
# GoogleTest's macros and templates, which a batch instantiates and generates once for all its files.
# So the test files of one program keep their private helpers' names apart. Off with
# -DNB_UNITY_TESTS=OFF.
# A batch size of 0 puts all of a program's test files in one batch, which shows every clash at once.
option(NB_UNITY_TESTS "Compile each test program's sources in batches" ON)
set(NB_UNITY_TESTS_BATCH_SIZE 8 CACHE STRING "Test files in one batch")
function(nb_unity_tests target)
  if(NB_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${NB_UNITY_TESTS_BATCH_SIZE})
    # A test fixture in a file's anonymous namespace is private to the batch, as it was to the file.
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endfunction()

# One test program per area (a Wine start costs far more than a test case). Every one links the
# test-support library (NBFramework/TestSupport: bounded waits, temporary folders).
#   nb_add_test_suite(<name> SOURCES <files...> LIBS <libraries...> [DISPLAY] [AUDIO_OUTPUT] [STAND_IN]
#                     [LONG <seconds>])
# AUDIO_OUTPUT: the program plays into the test sink and records it back, so no two such programs
# may run at once (their sound would mix in the recording).
# STAND_IN: the program loads the stand-in Pomarch.dll, which is built beside it in bin/.
# LONG: about how long the program runs on a loaded 2-core machine; CTest starts the longest first,
# so that a run does not end waiting for one that started late (CTest learns the times itself only
# after a first run, which a fresh checkout has not had).
function(nb_add_test_suite name)
  cmake_parse_arguments(ARG "DISPLAY;AUDIO_OUTPUT;STAND_IN" "LONG" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  nb_test_compile_options(${name})
  nb_precompiled_headers(${name} TESTS)
  nb_unity_tests(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} NBTestSupport GTest::gtest_main GTest::gmock)
  if(ARG_STAND_IN)
    add_dependencies(${name} Pomarch)
  endif()
  if(ARG_DISPLAY)
    # A prefix of each program's own: Wine's desktop belongs to the display of the prefix's first
    # program, and a program without one, or one whose display has ended, leaves no desktop for
    # any other window program running beside it.
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-run --prefix ${CMAKE_BINARY_DIR}/wineprefix-display-${name} --display $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  nb_test_properties(${name})
endfunction()

# The properties every test gets, from the caller's ARG_AUDIO_OUTPUT and ARG_LONG.
macro(nb_test_properties name)
  set_tests_properties(${name} PROPERTIES TIMEOUT 900)
  if(ARG_AUDIO_OUTPUT)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK audio_output)
  endif()
  if(ARG_LONG)
    set_tests_properties(${name} PROPERTIES COST ${ARG_LONG})
  endif()
endmacro()

# One static library per area, from every source file in its folders.
#   nb_add_area_library(<name> DIRS <folders...> LIBS <libraries...>)
function(nb_add_area_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(d IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.h)
    list(APPEND sources ${found})
  endforeach()
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(${name} STATIC ${sources})
    nb_precompiled_headers(${name} SYSTEM)
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    # Headers only, so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
  # The include check (cmake/IncludeMap.cmake) takes every file under these folders as the library's.
  set_target_properties(${name} PROPERTIES NB_AREA_DIRS "${ARG_DIRS}")
endfunction()

# The test program of one area folder, from <folder>/tests/*.cpp; a folder without tests fails the
# configuration, so tests that moved away cannot drop out of the suite unseen.
function(nb_add_area_tests name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "nb_add_area_tests(${name}): no tests in ${dir}/tests")
  endif()
  nb_add_test_suite(${name} SOURCES ${sources} ${ARGN})
endfunction()

# A window test: a probe program (one source and its .rc, which embeds the probe's skin and strings)
# run under Wine on an X display of its own by a driver script that moves, clicks and types with
# xdotool and reads the probe's report lines and screenshots. The driver is given the probe and an
# output folder in the build tree, where its prefix lives and its last screenshot stays.
#   nb_add_window_test(<test name> PROBE <name> DIR <folder> DRIVER <script> LIBS <libraries...>
#                      RESOURCES <files the .rc embeds...> [AUDIO_OUTPUT] [LONG <seconds>])
# AUDIO_OUTPUT, LONG: as for a test program; the driver records what the probe plays into the test sink.
function(nb_add_window_test name)
  cmake_parse_arguments(ARG "AUDIO_OUTPUT" "PROBE;DIR;DRIVER;LONG" "LIBS;RESOURCES" ${ARGN})
  enable_language(RC)
  add_executable(${ARG_PROBE} ${ARG_DIR}/${ARG_PROBE}.cpp ${ARG_DIR}/${ARG_PROBE}.rc)
  nb_precompiled_headers(${ARG_PROBE} SYSTEM)
  target_link_libraries(${ARG_PROBE} PRIVATE ${ARG_LIBS})
  set_property(SOURCE ${ARG_DIR}/${ARG_PROBE}.rc APPEND PROPERTY OBJECT_DEPENDS ${ARG_RESOURCES}
    ${CMAKE_SOURCE_DIR}/NBFramework/ControlBase/Resources/FrameworkStrings.xml)
  get_filename_component(output ${ARG_DIR} NAME)
  add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24"
    ${ARG_DIR}/${ARG_DRIVER} $<TARGET_FILE:${ARG_PROBE}> ${CMAKE_CURRENT_BINARY_DIR}/${output}-test)
  nb_test_properties(${name})
endfunction()
