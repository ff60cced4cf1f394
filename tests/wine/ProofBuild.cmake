# Adds the test COM server of the proof under Wine to a Windows build of Alturo. Pass it as
#   -DCMAKE_PROJECT_INCLUDE=<source>/tests/wine/ProofBuild.cmake
# with the mingw-w64 toolchain. It is read right after the top-level project() call, before the
# layers exist: the server's CMakeLists sets its own language level and warnings and names the
# libraries it links in forms resolved once the whole tree has been read.
if(WIN32)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/server ${CMAKE_BINARY_DIR}/wine-server)
endif()
