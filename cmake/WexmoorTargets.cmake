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
# and standard headers are parsed once per batch rather than once per file. Batches stay small
# enough for an error to point at a short list of files; WX_UNITY_BUILD=OFF builds file by file.
option(WX_UNITY_BUILD "Compile the big targets in batches of sources" ON)
function(wx_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${WX_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 10)
  # Inside a batch every source is an included file, so GCC takes a class that holds a type of
  # the file's anonymous namespace for a header's class, which it is not.
  if(WX_UNITY_BUILD)
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# wx_alone(<source>...): sources that keep a translation unit of their own. Call it from the
# folder whose CMakeLists.txt adds them, where source properties are seen.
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
