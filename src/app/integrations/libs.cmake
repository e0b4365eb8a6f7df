# Integration tokens live in the desktop's Secret Service, reached through libsecret; OAuth
# answers are opened with OpenSSL's AES-GCM. libsecret's headers are given to the one file
# that uses them, so the rest of the library keeps its compile flags (and its cache hits).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBSECRET REQUIRED libsecret-1)
foreach(dossier IN LISTS LIBSECRET_INCLUDE_DIRS)
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/Secrets.cpp APPEND PROPERTY COMPILE_OPTIONS -isystem${dossier})
endforeach()
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(wexmoor-core PRIVATE ${LIBSECRET_LINK_LIBRARIES} OpenSSL::Crypto)
