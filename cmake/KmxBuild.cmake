# Build-wide warnings, sanitizers and the helpers every deliverable uses.
include(GenerateExportHeader)

add_compile_options(-Wall -Wextra -Wpedantic)
if(KMX_WERROR)
  add_compile_options(-Werror)
endif()

# Unity builds: each target's sources are compiled in batches, so the Qt, Boost, standard-library
# and GoogleTest headers are parsed once per batch instead of once per file. Sources keep their
# file-local names apart (no two files of a target define the same name in an unnamed namespace).
option(KMX_UNITY_BUILD "Compile each target's sources in batches" ON)
if(KMX_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 12)
endif()

# mold links the many test executables several times faster than ld.bfd.
find_program(KMX_MOLD mold)
if(KMX_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# The sanitizer builds exist to run the tests: moderate optimisation and line tables are enough for
# reports with file and line, and compile in about half the time of -O2 -g.
if(NOT KMX_SANITIZE STREQUAL "")
  foreach(lang C CXX)
    set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
  endforeach()
endif()

if(KMX_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # gcc's flow analysis reports uninitialised reads that are not there once the sanitizers
  # instrument the code (in Boost.Signals2's slot lists, for one); the sanitizers check reads for real.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_link_options(-fsanitize=address,undefined)
elseif(KMX_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT KMX_SANITIZE STREQUAL "")
  message(FATAL_ERROR "KMX_SANITIZE must be empty, 'address' or 'thread'")
endif()

# Fuzzing: every object carries libFuzzer's coverage counters and the address and undefined-
# behaviour checks, so that a fault inside a library is seen where it happens; only the fuzz
# targets themselves link libFuzzer's main.
if(KMX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KMX_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  if(NOT KMX_SANITIZE STREQUAL "")
    message(FATAL_ERROR "KMX_FUZZ brings its own sanitizers; leave KMX_SANITIZE empty")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  # Whatever the build type: moderate optimisation and line tables only, which compile in about
  # half the time of -O2 -g and still give reports with file and line.
  foreach(config RELEASE RELWITHDEBINFO DEBUG MINSIZEREL)
    set(CMAKE_C_FLAGS_${config} "")
    set(CMAKE_CXX_FLAGS_${config} "")
  endforeach()
  add_compile_options(-O1 -gline-tables-only)
  add_link_options(-fsanitize=address,undefined)
endif()

# Environment every test runs in: no real screen, pinned fonts, the C locale unless a test asks.
set(KMX_TEST_ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen"
  "LC_ALL=C.UTF-8"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# kmx_add_library(<name> [SOURCES ...] [PUBLIC_INCLUDE <dir>] [EXPORTS <glob> ...])
# A shared library with hidden visibility and a generated <name>_export.h that defines
# <NAME>_EXPORT for the symbols of its public interface. Sources default to src/*.cpp.
# EXPORTS: demangled-name globs of the public C++ interface (e.g. "Quarn::*"); C_EXPORTS: globs
# of plain C names (e.g. "kmx*"). A linker version script keeps every other dynamic symbol local
# (the standard library's and Boost's template instantiations would otherwise leak out as weak
# symbols), and a test checks the export table.
function(kmx_add_library name)
  cmake_parse_arguments(ARG "" "PUBLIC_INCLUDE" "SOURCES;EXPORTS;C_EXPORTS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  endif()
  if(NOT ARG_PUBLIC_INCLUDE)
    set(ARG_PUBLIC_INCLUDE ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  add_library(${name} SHARED ${ARG_SOURCES})
  string(TOUPPER ${name} upper)
  generate_export_header(${name}
    BASE_NAME ${upper}
    EXPORT_FILE_NAME ${CMAKE_CURRENT_BINARY_DIR}/generated/${name}_export.h)
  target_include_directories(${name} PUBLIC
    ${ARG_PUBLIC_INCLUDE}
    ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  if(ARG_EXPORTS OR ARG_C_EXPORTS)
    set(script "{\n  global:\n")
    set(regex "")
    foreach(glob ${ARG_C_EXPORTS})
      string(APPEND script "    ${glob};\n")
      string(REPLACE "*" ".*" glob_regex "${glob}")
      list(APPEND regex "${glob_regex}$")
    endforeach()
    if(ARG_EXPORTS)
      string(APPEND script "    extern \"C++\" {\n")
    endif()
    foreach(glob ${ARG_EXPORTS})
      # Unquoted names are globs in a version script; '?' stands for the space in "vtable for".
      string(APPEND script "      ${glob};\n")
      foreach(prefix "typeinfo?for?" "typeinfo?name?for?" "vtable?for?" "VTT?for?"
                     "guard?variable?for?" "non-virtual?thunk?to?" "virtual?thunk?to?")
        string(APPEND script "      ${prefix}${glob};\n")
      endforeach()
      string(REPLACE "*" ".*" glob_regex "${glob}")
      list(APPEND regex "${glob_regex}")
    endforeach()
    if(ARG_EXPORTS)
      string(APPEND script "    };\n")
    endif()
    string(APPEND script "  local: *;\n};\n")
    set(script_file ${CMAKE_CURRENT_BINARY_DIR}/generated/${name}.map)
    file(WRITE ${script_file} "${script}")
    target_link_options(${name} PRIVATE "-Wl,--version-script=${script_file}")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script_file})
    list(JOIN regex "|" regex)
    add_test(NAME ${name}_exports_only_public_interface
      COMMAND ${CMAKE_COMMAND} -DLIB=$<TARGET_FILE:${name}> "-DALLOWED=${regex}"
              -P ${PROJECT_SOURCE_DIR}/cmake/CheckExports.cmake)
    set_tests_properties(${name}_exports_only_public_interface PROPERTIES LABELS unit)
  endif()
endfunction()

# Optimisation of test code (the code under test keeps its configuration's flags): no more than
# -O2 in a release build; none in the sanitizer builds, where the instrumented tests otherwise take
# most of the build's time and their checks report the same faults unoptimised.
function(kmx_test_code_options target)
  if(KMX_SANITIZE STREQUAL "")
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O2>)
  else()
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# Targets whose sources make more than one unity batch parse GoogleTest (and Qt) once, from a
# precompiled header, instead of once per batch.
function(kmx_test_precompiled_headers target qt)
  list(LENGTH ARGN count)
  set(batch 1)
  if(CMAKE_UNITY_BUILD)
    set(batch ${CMAKE_UNITY_BUILD_BATCH_SIZE})
  endif()
  if(count LESS_EQUAL batch)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE <gmock/gmock.h> <gtest/gtest.h> <string> <vector>)
  if(qt)
    target_precompile_headers(${target} PRIVATE <QtCore/QString> <QtGui/QImage> <QtWidgets/QWidget>)
  endif()
endfunction()

# kmx_add_test(<target> SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [ENVIRONMENT ...] [QT]
#              [NAME_SUFFIX s])
# A GoogleTest executable whose tests are registered one by one with CTest. LABELS: unit
# (default), peer (talks to an independent tool), gui (needs a window system), slow.
# QT: the test main starts an offscreen QApplication with pinned fonts (common/qttest).
# NAME_SUFFIX: appended to every test's name, for a second run of tests another executable
# registers too (properties and environment are set by name, so the names must differ).
function(kmx_add_test target)
  cmake_parse_arguments(ARG "QT" "TIMEOUT;NAME_SUFFIX" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  if(ARG_QT)
    set(test_main kmx_qt_test_main)
  else()
    set(test_main GTest::gmock_main)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest ${test_main} Threads::Threads)
  kmx_test_code_options(${target})
  kmx_test_precompiled_headers(${target} ${ARG_QT} ${ARG_SOURCES})
  set(suffix)
  if(ARG_NAME_SUFFIX)
    set(suffix TEST_SUFFIX ${ARG_NAME_SUFFIX})
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    ${suffix}
    PROPERTIES
      LABELS "${ARG_LABELS}"
      TIMEOUT ${ARG_TIMEOUT})
  # gtest_discover_tests hands each element of a list-valued property to set_tests_properties as an
  # argument of its own, so every environment variable but the first was read as a property name
  # and lost. The environment is set instead by a script CTest runs after the discovered tests are
  # included, on the list of them that the discovery leaves in <target>_TESTS.
  set(environment_script "${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake")
  file(WRITE "${environment_script}"
    "if(DEFINED ${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${KMX_TEST_ENVIRONMENT};${ARG_ENVIRONMENT}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${environment_script}")
endfunction()
