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
nb_import_static(NB::freetype libfreetype.a ${NB_DEPS_PREFIX}/include/freetype2)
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
