# Shared build rules: one static library per source folder, one test program per
# test folder, warnings as errors for our own code.

# maybe-uninitialized only fires with optimisation, where GCC 12 reports it
# falsely for std::optional payloads.
set(VX_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers -Wno-maybe-uninitialized)

# Every folder under src/ that has code, lowest layer first.
set(VX_FOLDERS platform service style ui stores viewer application desk editor formatting notewindow mainwindow library
  board sharing assistant speech dictation copilot migration onboarding)

# A slow or busy machine: VX_TEST_SLOWDOWN (at least 1, up to two decimals)
# stretches the tests' own bounded waits at run time (tests/support and the
# journeys read it from the environment), and CTest's bound of every test
# with it; scripts/setup passes the environment's value on.
set(VX_TEST_SLOWDOWN 1 CACHE STRING "Factor stretching every bound of the tests")

# vx_slower(<out> <seconds>): SECONDS stretched by VX_TEST_SLOWDOWN, rounded up.
function(vx_slower out seconds)
  set(hundredths 100)
  if(VX_TEST_SLOWDOWN MATCHES "^([0-9]+)(\\.([0-9]))?([0-9])?$")
    set(tenths "${CMAKE_MATCH_3}")
    set(rest "${CMAKE_MATCH_4}")
    if(tenths STREQUAL "")
      set(tenths 0)
    endif()
    if(rest STREQUAL "")
      set(rest 0)
    endif()
    math(EXPR hundredths "${CMAKE_MATCH_1} * 100 + ${tenths} * 10 + ${rest}")
    if(hundredths LESS 100)
      set(hundredths 100)
    endif()
  endif()
  math(EXPR stretched "(${seconds} * ${hundredths} + 99) / 100")
  set(${out} ${stretched} PARENT_SCOPE)
endfunction()

function(vx_warnings target)
  target_compile_options(${target} PRIVATE ${VX_WARNINGS})
endfunction()

# vx_library(<folder> [DEPENDS libs...]) builds src/<folder>/*.cpp into vx_<folder>.
function(vx_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(vx_${folder} STATIC ${sources})
  target_include_directories(vx_${folder} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(vx_${folder} PUBLIC ${ARG_DEPENDS})
  vx_warnings(vx_${folder})
endfunction()

# vx_tests(<folder> LIBS libs...) builds tests/<folder>/*_test.cpp into one unit
# test program and *_uitest.cpp into one ui test program; every gtest case is
# registered with CTest under the matching label.
function(vx_tests folder)
  cmake_parse_arguments(ARG "" "LABEL" "LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  file(GLOB unit_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  file(GLOB ui_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_uitest.cpp")
  if(unit_sources)
    vx_test_program(${folder}_tests ${ARG_LABEL} "${unit_sources}" "${ARG_LIBS}")
  endif()
  if(ui_sources)
    vx_test_program(${folder}_uitests ui "${ui_sources}" "${ARG_LIBS}")
  endif()
endfunction()

function(vx_test_program name label sources libs)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE vx_test_support ${libs} GTest::gtest GTest::gmock)
  vx_warnings(${name})
  set(env "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;QT_LOGGING_RULES=dev.tarno.vellumix.*.debug=false")
  if(label STREQUAL "ui")
    list(APPEND env "VX_TEST_GUI=1")
  endif()
  vx_slower(timeout 120)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES LABELS ${label} TIMEOUT ${timeout})
  # The environment is a list, which the discovered tests' PROPERTIES split
  # into separate properties (only the first variable would be set); it is set
  # on the discovered tests once they are known instead.
  set(env_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${env_file}"
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_file}")
endfunction()
