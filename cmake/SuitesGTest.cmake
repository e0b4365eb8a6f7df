# One CTest test per GoogleTest suite of a test executable, found when CTest starts (the
# executable lists its cases, once per build of it). A process per case spent most of a small
# case's time starting the executable; a suite's cases share one process, and the output still
# names the case that failed.
#
# wx_suites_gtest(<target> [PAR_CAS] [ENVIRONMENT <entries>...] [PROPERTIES <name> <value>...]):
# the environment and the properties go to every suite's test. A suite has two minutes a case.
# PAR_CAS keeps one process per case, for cases that hold process-wide state they cannot give
# back (the sound library's one connection to the sound server of its first case).

set(WX_SUITES_GTEST_LISTE ${CMAKE_CURRENT_LIST_DIR}/SuitesGTestListe.cmake)
# Each test's seconds in a two-core cold `make test` (scripts/durees-tests writes them): its COST,
# so that CTest starts the longest first.
set(WX_DUREES_TESTS ${CMAKE_SOURCE_DIR}/tests/durees.txt)

function(wx_suites_gtest target)
  cmake_parse_arguments(ARG "PAR_CAS" "" "ENVIRONMENT;PROPERTIES" ${ARGN})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(proprietes "")
  foreach(element IN LISTS ARG_PROPERTIES)
    string(APPEND proprietes " [==[${element}]==]")
  endforeach()
  file(GENERATE OUTPUT "${base}_suites_include.cmake" CONTENT
"set(WX_SUITES_EXE [==[$<TARGET_FILE:${target}>]==])
set(WX_SUITES_LISTE [==[${base}_suites.cmake]==])
set(WX_SUITES_DOSSIER [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(WX_SUITES_PAR_CAS ${ARG_PAR_CAS})
set(WX_SUITES_ENVIRONNEMENT [==[${ARG_ENVIRONMENT}]==])
set(WX_SUITES_DUREES [==[${WX_DUREES_TESTS}]==])
set(WX_SUITES_PROPRIETES${proprietes})
include([==[${WX_SUITES_GTEST_LISTE}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_suites_include.cmake")
endfunction()
