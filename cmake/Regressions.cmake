# Fuzz findings kept as regression inputs: one ctest per input file, each running REPLAYER on
# it. A folder without inputs adds no test and says so at configure time, so an empty folder
# never shows as a skipped test that looks like coverage.
function(alturo_regression_tests prefix replayer folder pattern)
    file(GLOB _inputs CONFIGURE_DEPENDS ${folder}/${pattern})
    list(LENGTH _inputs _count)
    file(RELATIVE_PATH _where ${PROJECT_SOURCE_DIR} ${folder})
    if(_count EQUAL 0)
        message(STATUS "${_where}: no fuzz findings kept, nothing to replay")
        return()
    endif()
    foreach(_input ${_inputs})
        get_filename_component(_name ${_input} NAME_WE)
        add_test(NAME ${prefix}.${_name} COMMAND ${replayer} ${_input})
    endforeach()
endfunction()
