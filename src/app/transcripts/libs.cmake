# The agents' answers in the chat faces are read as CommonMark by md4c.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MD4C REQUIRED IMPORTED_TARGET md4c)
target_link_libraries(wexmoor-core PUBLIC PkgConfig::MD4C)
