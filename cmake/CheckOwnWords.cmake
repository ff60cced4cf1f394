# Fails when a file of FILES (a ;-list) speaks of the system's history or of documents beside it
# instead of the system itself: code, comments and tests are read by its developers, who know the
# program and not how it came to be.
string(CONCAT _words "de" "sign|" "sp" "ec(ification)?([^a-z0-9_]|$)|part [0-9]")
set(_offenders "")
foreach(_file ${FILES})
    file(STRINGS ${_file} _lines)
    foreach(_line IN LISTS _lines)
        string(TOLOWER "${_line}" _lower)
        # A designated initializer is a word of the language.
        string(REGEX REPLACE "designat" "" _lower "${_lower}")
        if(_lower MATCHES "${_words}")
            list(APPEND _offenders "${_file}: ${_line}")
        endif()
    endforeach()
endforeach()
if(_offenders)
    list(JOIN _offenders "\n" _text)
    message(FATAL_ERROR "Words about the system instead of the system:\n${_text}")
endif()
list(LENGTH FILES _count)
message(STATUS "${_count} files speak of the system itself")
