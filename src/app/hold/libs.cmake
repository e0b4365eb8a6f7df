# The hold reads XLSX workbooks in memory through libzip.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(wexmoor-core PUBLIC PkgConfig::LIBZIP)
