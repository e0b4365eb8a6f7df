# Shared settings for every target of ours: warnings as errors, and the sources of a
# folder picked up by glob so that adding a file never means editing a list here.

# moc must run again when a file joins or leaves a target: with Ninja, CMake 3.25 reruns it
# only for headers it has already seen, so a new Q_OBJECT header would link without its moc.
function(wx_moc_follows_sources target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(bindir ${target} BINARY_DIR)
  set(list_file ${bindir}/${target}-sources.txt)
  set(before "")
  if(EXISTS ${list_file})
    file(READ ${list_file} before)
  endif()
  if(NOT before STREQUAL "${sources}")
    file(WRITE ${list_file} "${sources}")
    file(REMOVE ${bindir}/${target}_autogen/timestamp)
  endif()
endfunction()

function(wx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-error=deprecated-declarations)
  wx_moc_follows_sources(${target})
endfunction()

# Big targets compile their sources in batches, one translation unit per batch, so that the Qt
# and standard headers are parsed once per batch rather than once per file. A batch holds up to
# ten sources of one folder (BATCH <n> for another size), counted in the folder's order: a file
# added, or set apart with wx_alone, moves only its own folder's batches and meets no new
# neighbour anywhere else. WX_UNITY_BUILD=OFF builds file by file.
option(WX_UNITY_BUILD "Compile the big targets in batches of sources" ON)
function(wx_unity target)
  if(NOT WX_UNITY_BUILD)
    return()
  endif()
  cmake_parse_arguments(ARG "" "BATCH" "" ${ARGN})
  if(NOT ARG_BATCH)
    set(ARG_BATCH 10)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP WX_UNITY_BATCH ${ARG_BATCH})
  # Inside a batch every source is an included file, so GCC takes a class that holds a type of
  # the file's anonymous namespace for a header's class, which it is not.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  # A call that lands on a neighbour's helper of the same name but other parameters leaves its
  # own file's helper unused: that stops the build instead of running the neighbour's code.
  target_compile_options(${target} PRIVATE -Werror=unused-function)
  # Batches are drawn once every source is known: the folders' libs.cmake add theirs later.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL wx_unity_batches [[${target}]])")
endfunction()

function(wx_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(size ${target} WX_UNITY_BATCH)
  get_target_property(target_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_dir} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${path} NORMALIZE ours)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} NORMALIZE generated)
    if(NOT path MATCHES "\\.cpp$" OR NOT ours OR generated)
      continue()
    endif()
    cmake_path(GET path PARENT_PATH folder)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED rank_${key})
      set(rank_${key} 0)
    endif()
    math(EXPR batch "${rank_${key}} / ${size}")
    math(EXPR rank_${key} "${rank_${key}} + 1")
    # A source set apart keeps its place in the count, so its neighbours' batches stay as they were.
    get_source_file_property(alone ${source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT alone)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                  PROPERTIES UNITY_GROUP ${key}_${batch})
    endif()
  endforeach()
endfunction()

# wx_alone(<source>...): sources that keep a translation unit of their own. Call it from the
# folder whose CMakeLists.txt adds them, where source properties are seen.
# Collision: "redefinition"/"conflicting declaration"/"ambiguous" between two files of one
# unity_<folder>_<n>_cxx.cxx: rename the newer file's own helper, or list that file here.
macro(wx_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endmacro()

# wx_sources(<out-var> <dir> [EXCLUDE <regex>...])
function(wx_sources out dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.h")
  foreach(rx IN LISTS ARG_EXCLUDE)
    list(FILTER found EXCLUDE REGEX "${rx}")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
