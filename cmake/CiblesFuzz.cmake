# The fuzz targets of tests/fuzz: a clang build of their own beside GCC's, built with the rest,
# and one test each that runs its target for a few seconds on its seeds and what earlier runs
# found. Without clang and its libFuzzer runtime each test says so and is skipped.
file(GLOB WX_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*.cpp)
set(WX_FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz)
set(WX_FUZZ_SECONDES 2 CACHE STRING "How long each fuzz test runs its target")

find_program(WX_FUZZ_CXX NAMES clang++-16)
set(WX_FUZZ_ABSENT "")
if(NOT WX_FUZZ_CXX)
  set(WX_FUZZ_ABSENT "clang++-16 est absent : la cible de fuzzing n'est pas construite (scripts/install-deps --tests l'installe).")
else()
  execute_process(COMMAND ${WX_FUZZ_CXX} -print-resource-dir OUTPUT_VARIABLE ressources OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${ressources}/lib/linux/libclang_rt.fuzzer-x86_64.a")
    set(WX_FUZZ_ABSENT "libFuzzer manque à clang++-16 (paquet libclang-rt-16-dev) : la cible de fuzzing n'est pas construite.")
  endif()
endif()

if(NOT WX_FUZZ_ABSENT)
  include(ExternalProject)
  # Two jobs: the targets build while the main build takes the other cores.
  ExternalProject_Add(cibles-fuzz
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz
    BINARY_DIR ${WX_FUZZ_DIR}
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${WX_FUZZ_CXX} -DCMAKE_BUILD_TYPE=Fuzz
               -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${WX_FUZZ_DIR} -j 2
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD OFF)
endif()

foreach(source IN LISTS WX_FUZZ_SOURCES)
  cmake_path(GET source STEM cible)
  if(WX_FUZZ_ABSENT)
    add_test(NAME fuzz.${cible} COMMAND sh -c "echo \"$1\"; exit 77" sh "${WX_FUZZ_ABSENT}")
    set_tests_properties(fuzz.${cible} PROPERTIES SKIP_RETURN_CODE 77)
    continue()
  endif()
  add_test(NAME fuzz.${cible}
           COMMAND ${CMAKE_COMMAND} -DCIBLE=${cible} -DDOSSIER=${WX_FUZZ_DIR}
                   -DGRAINES=${CMAKE_SOURCE_DIR}/tests/fixtures/fuzz/${cible} -DSECONDES=${WX_FUZZ_SECONDES}
                   -P ${CMAKE_SOURCE_DIR}/tests/fuzz/Executer.cmake)
  set_tests_properties(fuzz.${cible} PROPERTIES TIMEOUT 120 LABELS fuzz)
endforeach()
