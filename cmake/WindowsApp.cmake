# alturo.exe on Windows: one program file that needs nothing beside it. Qt is linked statically,
# so its windows platform plugin and the native style are linked in too; the resource gives
# Explorer the icon and the version, and the manifest asks for per-monitor screen scaling and
# the common controls of version 6.
qt_import_plugins(alturo INCLUDE Qt6::QWindowsIntegrationPlugin Qt6::QWindowsVistaStylePlugin)

set(ALTURO_RC_VERSION "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(ALTURO_WINDOWS_RESOURCES ${PROJECT_SOURCE_DIR}/src/app/windows)
configure_file(${ALTURO_WINDOWS_RESOURCES}/alturo.manifest.in
               ${CMAKE_CURRENT_BINARY_DIR}/alturo.manifest @ONLY)
configure_file(${ALTURO_WINDOWS_RESOURCES}/alturo.rc.in ${CMAKE_CURRENT_BINARY_DIR}/alturo.rc @ONLY)
target_sources(alturo PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/alturo.rc)
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/alturo.rc APPEND PROPERTY OBJECT_DEPENDS
             ${ALTURO_WINDOWS_RESOURCES}/alturo.ico ${CMAKE_CURRENT_BINARY_DIR}/alturo.manifest)
