# Builds small projects with the batches of cmake/WexmoorTargets.cmake and checks what the
# lead of a merge relies on: two files of one batch that share a helper's name stop the build
# (never does one file silently run the other's helper), and a file added to one folder leaves
# the batches of every other folder as they were.
# cmake -DTARGETS=<WexmoorTargets.cmake> -DWORK=<scratch folder> -DCASE=collisions|folders -P Lots.cmake
cmake_minimum_required(VERSION 3.25)

# write_project(<dir> [<wx_unity options>...])
function(write_project dir)
  file(REMOVE_RECURSE ${dir} ${dir}-build)
  list(JOIN ARGN " " options)
  file(WRITE ${dir}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(Lots LANGUAGES CXX)
include([[${TARGETS}]])
file(GLOB_RECURSE sources CONFIGURE_DEPENDS \${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
add_library(lots STATIC \${sources})
wx_warnings(lots)
wx_unity(lots ${options})
if(EXISTS \${CMAKE_CURRENT_SOURCE_DIR}/alone.cmake)
  include(\${CMAKE_CURRENT_SOURCE_DIR}/alone.cmake)
endif()
")
endfunction()

# Writes <dir>/<name>.cpp; "@" in the body stands for ";", which a CMake list would split on.
function(write_source dir name body)
  string(REPLACE "@" ";" body "${body}")
  file(WRITE ${dir}/${name}.cpp "${body}\n")
endfunction()

function(build dir unity out_ok out_log)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}-build -G Ninja
                          -DWX_UNITY_BUILD=${unity} -DCMAKE_CXX_COMPILER_LAUNCHER=
                  RESULT_VARIABLE configured OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "the small project does not configure:\n${log}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir}-build
                  RESULT_VARIABLE built OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(built EQUAL 0)
    set(${out_ok} TRUE PARENT_SCOPE)
  else()
    set(${out_ok} FALSE PARENT_SCOPE)
  endif()
  set(${out_log} "${log}" PARENT_SCOPE)
endfunction()

set(failures "")
macro(fail what)
  string(APPEND failures "\n- ${what}")
endmacro()

if(CASE STREQUAL "collisions")
  # name | a.cpp | b.cpp | the compiler's words when batched ("" = builds)
  set(cases
    "same helper"
    "namespace { int help() { return 1@ } }\nint a() { return help()@ }"
    "namespace { int help() { return 2@ } }\nint b() { return help()@ }"
    "redefinition"
    "same name, other parameters: b's call would take a's helper"
    "namespace { int help(long x) { return int(x) * 10@ } }\nint a() { return help(1L)@ }"
    "namespace { int help(int x) { return x + 1@ } }\nint b() { return help(2L)@ }"
    "defined but not used"
    "same file-level constant"
    "namespace { const int limit = 3@ }\nint a() { return limit@ }"
    "namespace { const int limit = 4@ }\nint b() { return limit@ }"
    "redefinition"
    "same alias for another type"
    "namespace { using Value = int@ }\nint a() { return Value{1}@ }"
    "namespace { using Value = long@ }\nint b() { return int(Value{2})@ }"
    "conflicting declaration"
    "helpers of their own names"
    "namespace { int helpA() { return 1@ } }\nint a() { return helpA()@ }"
    "namespace { int helpB() { return 2@ } }\nint b() { return helpB()@ }"
    "")
  list(LENGTH cases length)
  math(EXPR last "${length} - 1")
  foreach(i RANGE 0 ${last} 4)
    math(EXPR ia "${i} + 1")
    math(EXPR ib "${i} + 2")
    math(EXPR iw "${i} + 3")
    list(GET cases ${i} name)
    list(GET cases ${ia} source_a)
    list(GET cases ${ib} source_b)
    list(GET cases ${iw} words)
    set(dir ${WORK}/case${i})
    write_project(${dir})
    write_source(${dir}/src a "${source_a}")
    write_source(${dir}/src b "${source_b}")
    build(${dir} OFF ok log)
    if(NOT ok)
      fail("${name}: the files do not build one by one:\n${log}")
    endif()
    build(${dir} ON ok log)
    if(words STREQUAL "" AND NOT ok)
      fail("${name}: the batch does not build:\n${log}")
    elseif(NOT words STREQUAL "" AND ok)
      fail("${name}: the batch built, one file's code silently taken for the other's")
    elseif(NOT words STREQUAL "" AND NOT log MATCHES "${words}")
      fail("${name}: the build stopped without saying \"${words}\":\n${log}")
    endif()
    # The set-apart file builds beside its neighbour again.
    if(NOT words STREQUAL "")
      file(WRITE ${dir}/alone.cmake "wx_alone(\${CMAKE_CURRENT_SOURCE_DIR}/src/b.cpp)\n")
      build(${dir} ON ok log)
      if(NOT ok)
        fail("${name}: the file set apart with wx_alone still collides:\n${log}")
      endif()
    endif()
  endforeach()

elseif(CASE STREQUAL "folders")
  set(dir ${WORK}/folders)
  write_project(${dir})
  foreach(n IN ITEMS 01 02 03 04 05 06 07 08 09 10 11 12)
    write_source(${dir}/x x${n} "int x${n}() { return 1@ }")
  endforeach()
  write_source(${dir}/y y1 "int y1() { return 1@ }")
  file(WRITE ${dir}/alone.cmake "wx_alone(\${CMAKE_CURRENT_SOURCE_DIR}/x/x03.cpp)\n")

  # Which batch file includes which source, as "batch:source" pairs.
  function(read_batches dir out)
    file(GLOB batches ${dir}-build/CMakeFiles/lots.dir/Unity/unity_*_cxx.cxx)
    set(pairs "")
    foreach(batch IN LISTS batches)
      get_filename_component(batch_name ${batch} NAME)
      file(STRINGS ${batch} lines REGEX "#include")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE ".*/([^/]+)\\.cpp\".*" "\\1" source "${line}")
        list(APPEND pairs "${batch_name}:${source}")
      endforeach()
    endforeach()
    list(SORT pairs)
    set(${out} "${pairs}" PARENT_SCOPE)
  endfunction()

  build(${dir} ON ok log)
  if(NOT ok)
    fail("the folders do not build:\n${log}")
  endif()
  read_batches(${dir} before)
  set(expected "")
  foreach(n IN ITEMS 01 02 04 05 06 07 08 09 10)
    list(APPEND expected "unity_x_0_cxx.cxx:x${n}")
  endforeach()
  list(APPEND expected "unity_x_1_cxx.cxx:x11" "unity_x_1_cxx.cxx:x12" "unity_y_0_cxx.cxx:y1")
  list(SORT expected)
  if(NOT before STREQUAL expected)
    fail("batches are not ten sources of one folder, the set-apart one keeping its place:\n  ${before}\nwhere\n  ${expected}")
  endif()

  # A file added to a folder listed before x leaves x's batches as they were.
  write_source(${dir}/w w0 "int w0() { return 0@ }")
  build(${dir} ON ok log)
  read_batches(${dir} after)
  list(FILTER before INCLUDE REGEX "^unity_x_")
  list(FILTER after INCLUDE REGEX "^unity_x_")
  if(NOT ok OR NOT before STREQUAL after)
    fail("a file added to w moved x's batches:\n  ${after}\nwhere\n  ${before}\n${log}")
  endif()

  # A target with batches of twenty takes x's twelve sources, the set-apart one left out, in one.
  set(dir ${WORK}/folders-twenty)
  write_project(${dir} BATCH 20)
  foreach(n IN ITEMS 01 02 03 04 05 06 07 08 09 10 11 12)
    write_source(${dir}/x x${n} "int x${n}() { return 1@ }")
  endforeach()
  file(WRITE ${dir}/alone.cmake "wx_alone(\${CMAKE_CURRENT_SOURCE_DIR}/x/x03.cpp)\n")
  build(${dir} ON ok log)
  read_batches(${dir} twenty)
  set(expected "")
  foreach(n IN ITEMS 01 02 04 05 06 07 08 09 10 11 12)
    list(APPEND expected "unity_x_0_cxx.cxx:x${n}")
  endforeach()
  list(SORT expected)
  if(NOT ok OR NOT twenty STREQUAL expected)
    fail("batches of twenty are not the folder's sources in one:\n  ${twenty}\nwhere\n  ${expected}\n${log}")
  endif()
else()
  message(FATAL_ERROR "CASE is collisions or folders")
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
