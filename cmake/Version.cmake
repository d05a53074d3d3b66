# The project's version as a header (generated/LorvaneVersion.h in the build tree) for the
# two programs' --version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/LorvaneVersion.h.in
               ${CMAKE_BINARY_DIR}/generated/LorvaneVersion.h @ONLY)
add_library(lorvane_version INTERFACE)
target_include_directories(lorvane_version INTERFACE ${CMAKE_BINARY_DIR})
