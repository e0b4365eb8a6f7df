# The terminal screen model parses with libvterm.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
target_link_libraries(wexmoor-core PUBLIC PkgConfig::VTERM)
