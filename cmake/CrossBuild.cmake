# What a build for another system takes from the build machine: the header-only libraries
# Debian installs in /usr/include, GoogleTest from its sources, and, for Windows, Wine to run
# the test programs.

# A header-only library for find_package(PACKAGE): the imported TARGET sees /usr/include/FOLDER
# through an include folder of its own, so the cross compiler never sees the rest of
# /usr/include (the build machine's C library and system headers).
function(quorvane_host_header_library package target folder)
  if(NOT IS_DIRECTORY /usr/include/${folder})
    message(FATAL_ERROR "${package}: no /usr/include/${folder}; install its Debian package")
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/host/${package})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK /usr/include/${folder} ${root}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${root})
  # find_package() looks in the redirection folder first; this file tells it the package is here.
  string(TOLOWER ${package} name)
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${name}-config.cmake
       "# ${target} is made by cmake/CrossBuild.cmake.\n")
endfunction()

quorvane_host_header_library(nlohmann_json nlohmann_json::nlohmann_json nlohmann)
quorvane_host_header_library(CLI11 CLI11::CLI11 CLI)

# GoogleTest compiled by the cross compiler from Debian's sources; warnings in its code are its
# own, so it is built without ours.
if(NOT QUORVANE_FUZZ)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set_target_properties(gtest gtest_main PROPERTIES COMPILE_OPTIONS "")
  # Its sources name their targets GTest::gtest and GTest::gtest_main too.
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake
       "# GTest::gtest and GTest::gtest_main come from /usr/src/googletest.\n")
endif()

# Google Benchmark is installed for the build machine only.
set(QUORVANE_BENCH OFF)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  # Test programs run under Wine, in a prefix of this build's own; they are listed when ctest
  # runs, so that building needs no Wine.
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${PROJECT_SOURCE_DIR}/cmake/run-under-wine ${CMAKE_BINARY_DIR}/wine-prefix)
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()
