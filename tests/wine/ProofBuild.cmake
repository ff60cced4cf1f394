# Adds the test COM server and the COM backend's unit tests of the proof under Wine to a Windows build of Alturo. Pass it as
#   -DCMAKE_PROJECT_INCLUDE=<source>/tests/wine/ProofBuild.cmake
# with the mingw-w64 toolchain. It is read right after the top-level project() call, before the
# layers exist: the server's CMakeLists sets its own language level and warnings and names the
# libraries it links in forms resolved once the whole tree has been read.
if(WIN32)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/server ${CMAKE_BINARY_DIR}/wine-server)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/backend ${CMAKE_BINARY_DIR}/wine-backend)
endif()
