# A benchmark program, run by hand and never by CTest, from every .cpp of one folder or from the
# sources given. It fails the configuration when there is none, so a moved folder cannot hide.
#   nb_add_benchmark(<name> {DIR <folder> | SOURCES <files...>} LIBS <libraries...> [STAND_IN] [WIDE_MAIN])
# STAND_IN: the program loads the stand-in Pomarch.dll, which is built beside it in bin/.
# WIDE_MAIN: the program's entry point is wmain.
function(nb_add_benchmark name)
  cmake_parse_arguments(ARG "STAND_IN;WIDE_MAIN" "DIR" "SOURCES;LIBS" ${ARGN})
  set(sources ${ARG_SOURCES})
  if(ARG_DIR)
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  endif()
  if(NOT sources)
    message(FATAL_ERROR "nb_add_benchmark(${name}): no sources")
  endif()
  add_executable(${name} ${sources})
  nb_precompiled_headers(${name} SYSTEM)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(ARG_STAND_IN)
    add_dependencies(${name} Pomarch)
  endif()
  if(ARG_WIDE_MAIN)
    target_link_options(${name} PRIVATE -municode)
  endif()
endfunction()
