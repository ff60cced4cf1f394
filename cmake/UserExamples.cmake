# Copies Alturo's example point files into the examples folder of the user running it: the
# folder Help > Examples Data Folder... opens. Run as a script:
#   cmake -DALTURO_EXAMPLES_SOURCE=<folder of the .csv files> -P cmake/UserExamples.cmake
# The folder is the "appdata" variable (its name in any letter case) or, where that is unset or
# empty, the per-user data folder ($XDG_DATA_HOME, else ~/.local/share), followed by "Alturo"
# and "Examples Data". Files already there are replaced by the shipped ones of the same name.
if(NOT ALTURO_EXAMPLES_SOURCE OR NOT IS_DIRECTORY "${ALTURO_EXAMPLES_SOURCE}")
    message(FATAL_ERROR "ALTURO_EXAMPLES_SOURCE must name the folder of the example files.")
endif()

set(_base "")
execute_process(COMMAND "${CMAKE_COMMAND}" -E environment OUTPUT_VARIABLE _environment)
string(REPLACE "\n" ";" _environment "${_environment}")
foreach(_entry IN LISTS _environment)
    string(FIND "${_entry}" "=" _equals)
    if(_equals GREATER 0)
        string(SUBSTRING "${_entry}" 0 ${_equals} _name)
        string(TOLOWER "${_name}" _name)
        if(_name STREQUAL "appdata")
            math(EXPR _start "${_equals} + 1")
            string(SUBSTRING "${_entry}" ${_start} -1 _base)
            break()
        endif()
    endif()
endforeach()
if(_base STREQUAL "")
    if(NOT "$ENV{XDG_DATA_HOME}" STREQUAL "")
        set(_base "$ENV{XDG_DATA_HOME}")
    elseif(NOT "$ENV{HOME}" STREQUAL "")
        set(_base "$ENV{HOME}/.local/share")
    else()
        message(WARNING "No home folder: the example files were not copied for this user.")
        return()
    endif()
endif()

set(_folder "${_base}/Alturo/Examples Data")
file(GLOB _examples "${ALTURO_EXAMPLES_SOURCE}/*.csv")
file(MAKE_DIRECTORY "${_folder}")
file(COPY ${_examples} DESTINATION "${_folder}")
message(STATUS "Example point files: ${_folder}")
