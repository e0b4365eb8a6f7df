# The patterns an agent waits for are matched in linear time, whatever the pattern.
find_package(PkgConfig REQUIRED)
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
target_link_libraries(wexmoor-core PUBLIC PkgConfig::RE2)
