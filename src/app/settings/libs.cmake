# The updates page shows the build's version and commit: a small source written at each build,
# rewritten only when the commit moves.
set(WX_VERSION_BUILD ${CMAKE_CURRENT_BINARY_DIR}/generated/VersionBuild.cpp)
add_custom_target(wx-version-build
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR} -DOUT=${WX_VERSION_BUILD} -DVERSION=${PROJECT_VERSION}
          -P ${CMAKE_SOURCE_DIR}/cmake/VersionBuild.cmake
  BYPRODUCTS ${WX_VERSION_BUILD}
  VERBATIM)
target_sources(wexmoor-core PRIVATE ${WX_VERSION_BUILD})
add_dependencies(wexmoor-core wx-version-build)
# Written anew whenever the commit moves: alone, it does not drag a whole batch along.
wx_alone(${WX_VERSION_BUILD})
