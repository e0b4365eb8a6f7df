# codex's settings file is read and written with toml++ (Debian's build is a shared library).
# Only the file that uses it sees its flags, and it keeps a translation unit of its own: the
# library's header is large.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TOMLPLUSPLUS REQUIRED tomlplusplus)
target_link_libraries(wexmoor-core PUBLIC ${TOMLPLUSPLUS_LINK_LIBRARIES})
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/PreConfiance.cpp
  TARGET_DIRECTORY wexmoor-core PROPERTIES COMPILE_OPTIONS "${TOMLPLUSPLUS_CFLAGS}")
wx_alone(${CMAKE_CURRENT_LIST_DIR}/PreConfiance.cpp)
