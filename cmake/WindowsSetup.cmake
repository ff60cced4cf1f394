# alturo-setup-VERSION.exe, the setup program for Windows (installer/alturo.nsi), built by
# Debian's makensis from alturo.exe, alturo-batch.exe and the example point files:
#   cmake --build build-win --target alturo-setup
find_program(ALTURO_MAKENSIS makensis)
if(NOT ALTURO_MAKENSIS)
    message(STATUS "makensis not found (Debian package nsis): no setup program")
    return()
endif()

# The uninstaller removes the example files by name, so both lists come from one place.
file(GLOB _examples ${PROJECT_SOURCE_DIR}/examples/*.csv)
set(_install "")
set(_remove "")
foreach(_example ${_examples})
    get_filename_component(_name ${_example} NAME)
    string(APPEND _install "    File \"${_example}\"\n")
    string(APPEND _remove "    Delete \"\${EXAMPLES_DIR}\\${_name}\"\n")
endforeach()
set(_examples_nsh ${CMAKE_CURRENT_BINARY_DIR}/setup-examples.nsh)
file(WRITE ${_examples_nsh}.new
     "!macro AlturoInstallExamples\n${_install}!macroend\n"
     "!macro AlturoRemoveExamples\n${_remove}!macroend\n")
configure_file(${_examples_nsh}.new ${_examples_nsh} COPYONLY)

set(ALTURO_SETUP ${PROJECT_BINARY_DIR}/alturo-setup-${PROJECT_VERSION}.exe)
add_custom_command(
    OUTPUT ${ALTURO_SETUP}
    COMMAND ${ALTURO_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION}
            -DALTURO_EXE=$<TARGET_FILE:alturo> -DBATCH_EXE=$<TARGET_FILE:alturo-batch>
            -DICON=${PROJECT_SOURCE_DIR}/src/app/windows/alturo.ico
            -DEXAMPLES=${_examples_nsh} -DOUTFILE=${ALTURO_SETUP}
            ${PROJECT_SOURCE_DIR}/installer/alturo.nsi
    DEPENDS alturo alturo-batch ${PROJECT_SOURCE_DIR}/installer/alturo.nsi ${_examples_nsh}
            ${_examples}
    COMMENT "Building the setup program ${ALTURO_SETUP}"
    VERBATIM)
add_custom_target(alturo-setup DEPENDS ${ALTURO_SETUP})
