# Third-party libraries: installed by tools/setup, never copied into the repository.
#   expat, FreeType, minizip: cross-built by tools/setup into build/deps/<triplet>
#   zlib: Debian's libz-mingw-w64-dev
#   JUCE audio modules: Debian's juce-modules-source, compiled here as one static library
set(NB_DEPS_PREFIX "${CMAKE_SOURCE_DIR}/build/deps/${NB_TRIPLET}" CACHE PATH "Cross-built dependencies")
if(NOT EXISTS ${NB_DEPS_PREFIX}/lib/libexpat.a)
  message(FATAL_ERROR "Dependencies missing under ${NB_DEPS_PREFIX}: run tools/setup first")
endif()

function(nb_import_static name lib)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    IMPORTED_LOCATION ${NB_DEPS_PREFIX}/lib/${lib}
    INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
endfunction()

find_library(NB_ZLIB_LIBRARY NAMES libz.a z REQUIRED)
find_path(NB_ZLIB_INCLUDE zlib.h REQUIRED)
add_library(NB::zlib STATIC IMPORTED GLOBAL)
set_target_properties(NB::zlib PROPERTIES IMPORTED_LOCATION ${NB_ZLIB_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${NB_ZLIB_INCLUDE})

nb_import_static(NB::expat libexpat.a ${NB_DEPS_PREFIX}/include)
set_property(TARGET NB::expat PROPERTY INTERFACE_COMPILE_DEFINITIONS XML_STATIC)
# FreeType's gzip module carries a copy of zlib's inflating half whose functions are global in this
# build, so a program that also links zlib (the editor: fonts and zip files) would define them twice.
# The program links a copy of the archive in which they are local to that module, as FreeType means
# them to be; its own FT_ functions stay global.
set(NB_FREETYPE_ARCHIVE ${CMAKE_BINARY_DIR}/deps/libfreetype.a)
set(freetype_original ${NB_DEPS_PREFIX}/lib/libfreetype.a)
if(NOT EXISTS ${NB_FREETYPE_ARCHIVE} OR ${freetype_original} IS_NEWER_THAN ${NB_FREETYPE_ARCHIVE})
  execute_process(COMMAND ${CMAKE_NM} -g --defined-only ${freetype_original}
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${CMAKE_NM} could not list ${freetype_original}")
  endif()
  # The global definitions of the gzip module's member other than FreeType's own.
  string(REGEX MATCH "\nftgzip[^\n]*:\n([^\n]+\n)+" gzip "\n${symbols}\n")
  string(REGEX MATCHALL "[0-9a-fA-F]+ [A-Z] [^\n]+" definitions "${gzip}")
  set(bundled)
  foreach(definition IN LISTS definitions)
    string(REGEX REPLACE "^[0-9a-fA-F]+ [A-Z] " "" name "${definition}")
    # (32-bit names carry a leading underscore.)
    if(NOT name MATCHES "^_?FT_")
      string(APPEND bundled "${name}\n")
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/deps)
  file(WRITE ${CMAKE_BINARY_DIR}/deps/freetype-bundled-zlib.txt "${bundled}")
  execute_process(COMMAND ${CMAKE_OBJCOPY} --localize-symbols=${CMAKE_BINARY_DIR}/deps/freetype-bundled-zlib.txt
                          ${freetype_original} ${NB_FREETYPE_ARCHIVE}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${CMAKE_OBJCOPY} could not make ${NB_FREETYPE_ARCHIVE}")
  endif()
endif()
add_library(NB::freetype STATIC IMPORTED GLOBAL)
set_target_properties(NB::freetype PROPERTIES IMPORTED_LOCATION ${NB_FREETYPE_ARCHIVE}
  INTERFACE_INCLUDE_DIRECTORIES ${NB_DEPS_PREFIX}/include/freetype2)
nb_import_static(NB::minizip libminizip.a ${NB_DEPS_PREFIX}/include)
set_property(TARGET NB::minizip PROPERTY INTERFACE_LINK_LIBRARIES NB::zlib)

# JUCE's audio modules, only built when something links them.
set(NB_JUCE_MODULES /usr/share/juce/modules)
if(NOT EXISTS ${NB_JUCE_MODULES}/juce_audio_devices/juce_audio_devices.cpp)
  message(FATAL_ERROR "JUCE modules missing under ${NB_JUCE_MODULES}: run tools/setup first")
endif()
set(NB_JUCE_UNITS juce_core juce_events juce_data_structures juce_audio_basics juce_audio_devices)
set(NB_JUCE_SOURCES)
foreach(m IN LISTS NB_JUCE_UNITS)
  list(APPEND NB_JUCE_SOURCES ${NB_JUCE_MODULES}/${m}/${m}.cpp)
endforeach()
add_library(nb_juce_audio STATIC EXCLUDE_FROM_ALL ${NB_JUCE_SOURCES})
target_include_directories(nb_juce_audio SYSTEM PUBLIC ${NB_JUCE_MODULES})
target_compile_options(nb_juce_audio PRIVATE -w -Wa,-mbig-obj)
target_compile_definitions(nb_juce_audio PUBLIC
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 JUCE_STANDALONE_APPLICATION=1 JUCE_USE_CURL=0
  JUCE_WEB_BROWSER=0 JUCE_WASAPI=1 JUCE_DIRECTSOUND=1 JUCE_ASIO=0
  JUCE_MODULE_AVAILABLE_juce_core=1 JUCE_MODULE_AVAILABLE_juce_events=1
  JUCE_MODULE_AVAILABLE_juce_data_structures=1 JUCE_MODULE_AVAILABLE_juce_audio_basics=1
  JUCE_MODULE_AVAILABLE_juce_audio_devices=1)
target_link_libraries(nb_juce_audio PUBLIC NB::zlib winmm ole32 oleaut32 uuid ws2_32 wininet version
  shlwapi imm32 comdlg32 rpcrt4 dsound ksuser setupapi comctl32 user32 gdi32 shell32 advapi32)
add_library(NB::juce_audio ALIAS nb_juce_audio)
