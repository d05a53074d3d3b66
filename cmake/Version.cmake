# The project's version as a header (LorvaneVersion.h) for the two programs' --version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/LorvaneVersion.h.in
               ${CMAKE_BINARY_DIR}/generated/LorvaneVersion.h @ONLY)
add_library(lorvane_version INTERFACE)
target_include_directories(lorvane_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
if(TARGET lorvane)
    target_link_libraries(lorvane PRIVATE lorvane_version)
endif()
if(TARGET lorvane_gui)
    target_link_libraries(lorvane_gui PUBLIC lorvane_version)
endif()
