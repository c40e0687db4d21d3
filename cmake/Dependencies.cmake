# Third-party libraries, all static for mingw: zlib from Debian's mingw package, the others built
# from Debian's source packages by tools/build-deps.sh, which holds their versions. It builds each
# set of versions once into a cache outside the build folder that every build folder reuses, and
# prints where the set is.
set(halvo_build_deps ${CMAKE_CURRENT_LIST_DIR}/../tools/build-deps.sh)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${halvo_build_deps})
execute_process(COMMAND bash ${halvo_build_deps} RESULT_VARIABLE deps_rc OUTPUT_VARIABLE deps_out
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT deps_rc EQUAL 0)
  message(FATAL_ERROR "Building the dependencies failed")
endif()
string(REGEX REPLACE ".*\n" "" HALVO_DEPS_PREFIX "${deps_out}")
message(STATUS "Dependencies: ${HALVO_DEPS_PREFIX}")

find_library(HALVO_ZLIB NAMES libz.a z REQUIRED)
find_path(HALVO_ZLIB_INCLUDE zlib.h REQUIRED)

function(halvo_import name lib)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    IMPORTED_LOCATION ${HALVO_DEPS_PREFIX}/lib/${lib}
    INTERFACE_INCLUDE_DIRECTORIES ${HALVO_DEPS_PREFIX}/include)
endfunction()

add_library(halvo::zlib STATIC IMPORTED GLOBAL)
set_target_properties(halvo::zlib PROPERTIES IMPORTED_LOCATION ${HALVO_ZLIB}
                      INTERFACE_INCLUDE_DIRECTORIES ${HALVO_ZLIB_INCLUDE})
halvo_import(halvo::png libpng16.a)
set_property(TARGET halvo::png PROPERTY INTERFACE_LINK_LIBRARIES halvo::zlib)
halvo_import(halvo::jpeg libjpeg.a)
halvo_import(halvo::ogg libogg.a)
halvo_import(halvo::vorbis libvorbis.a)
set_property(TARGET halvo::vorbis PROPERTY INTERFACE_LINK_LIBRARIES halvo::ogg)
halvo_import(halvo::vorbisfile libvorbisfile.a)
set_property(TARGET halvo::vorbisfile PROPERTY INTERFACE_LINK_LIBRARIES halvo::vorbis)

# GoogleTest from the sources Debian's googletest package installs, built with the mingw compiler.
if(HALVO_TESTS OR NOT DEFINED HALVO_TESTS)
  set(gtest_src /usr/src/googletest)
  if(NOT EXISTS ${gtest_src}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${gtest_src} (run tools/setup.sh)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${gtest_src} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# The Ogg Vorbis encoder, for the tests and benchmarks that make their own Ogg files.
halvo_import(halvo::vorbisenc libvorbisenc.a)
set_property(TARGET halvo::vorbisenc PROPERTY INTERFACE_LINK_LIBRARIES halvo::vorbis)
