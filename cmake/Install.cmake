# What `cmake --install` puts where a Linux desktop expects it: the two programs, the desktop
# entry and the application icon, and the example point files (shared, and for the installing
# user in the folder Help > Examples Data Folder... opens).
include(GNUInstallDirs)

option(ALTURO_INSTALL_USER_EXAMPLES
       "Also copy the example files into the installing user's examples folder" ON)

install(TARGETS alturo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS alturo-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${PROJECT_SOURCE_DIR}/cmake/alturo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(_size 32 48 64 128)
    install(FILES ${PROJECT_SOURCE_DIR}/src/app/icons/alturo-${_size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
            RENAME alturo.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/src/app/icons/alturo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(ALTURO_INSTALLED_EXAMPLES ${CMAKE_INSTALL_DATADIR}/alturo/examples)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${ALTURO_INSTALLED_EXAMPLES}
        FILES_MATCHING PATTERN "*.csv")

# A staged install (DESTDIR, as packaging does) has no user to copy for.
if(ALTURO_INSTALL_USER_EXAMPLES)
    install(CODE "
        if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
            set(ALTURO_EXAMPLES_SOURCE \"${PROJECT_SOURCE_DIR}/examples\")
            include(\"${PROJECT_SOURCE_DIR}/cmake/UserExamples.cmake\")
        endif()")
endif()
