# The tests that start a desktop, a browser, Wine or the run scripts need
# programs that neither the build nor the unit tests do. BRACKETPAIRS_E2E says which of
# them to add: ON adds them all, and the configure fails when a program one of
# them starts is missing; AUTO (the default) adds those whose programs are all
# on PATH, where the tests start them, and says which it leaves out; OFF adds
# none of them.
set(BRACKETPAIRS_E2E AUTO CACHE STRING
    "Add the tests that start desktops, browsers, Wine and the run scripts: ON, AUTO or OFF")
set_property(CACHE BRACKETPAIRS_E2E PROPERTY STRINGS ON AUTO OFF)
if(NOT BRACKETPAIRS_E2E MATCHES "^(ON|AUTO|OFF)$")
    message(FATAL_ERROR "BRACKETPAIRS_E2E is ${BRACKETPAIRS_E2E}: ON, AUTO or OFF")
endif()

# bracketpairs_test_programs(RESULT TESTS PROGRAM... [MODULES MODULE...]):
# RESULT true when the tests TESTS are to be added: each PROGRAM found on PATH
# (as the cache variable of its name in capitals, XVFB for Xvfb) and each
# Python MODULE imported by Debian's Python. Otherwise what the tests lack is
# kept for bracketpairs_report_left_out_tests().
function(bracketpairs_test_programs result tests)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "MODULES")
    set(${result} FALSE PARENT_SCOPE)
    if(BRACKETPAIRS_E2E STREQUAL "OFF")
        set_property(GLOBAL APPEND PROPERTY bracketpairs_left_out "${tests}: BRACKETPAIRS_E2E is OFF")
        return()
    endif()
    if(BRACKETPAIRS_E2E STREQUAL "ON")
        set(required REQUIRED)
    endif()
    set(missing)
    foreach(program IN LISTS arg_UNPARSED_ARGUMENTS)
        string(MAKE_C_IDENTIFIER ${program} variable)
        string(TOUPPER ${variable} variable)
        # PATH alone: the tests find them there, not in CMake's own places
        find_program(${variable} ${program} NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH
            NO_CMAKE_SYSTEM_PATH NO_CMAKE_FIND_ROOT_PATH ${required})
        if(NOT ${variable})
            list(APPEND missing ${program})
        endif()
    endforeach()
    if(arg_MODULES)
        list(JOIN arg_MODULES ", " modules)
        execute_process(COMMAND ${DEBIAN_PYTHON} -c "import ${modules}"
            RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE why)
        if(NOT status EQUAL 0)
            if(required)
                message(FATAL_ERROR "${tests} need the Python modules ${modules}: ${why}")
            endif()
            list(APPEND missing "Python modules (${modules})")
        endif()
    endif()
    if(missing)
        list(JOIN missing ", " missing)
        set_property(GLOBAL APPEND PROPERTY bracketpairs_left_out "${tests}: no ${missing}")
    else()
        set(${result} TRUE PARENT_SCOPE)
    endif()
endfunction()

# bracketpairs_report_left_out_tests(): says which tests were left out, and why.
function(bracketpairs_report_left_out_tests)
    get_property(left_out GLOBAL PROPERTY bracketpairs_left_out)
    if(left_out)
        message(STATUS "Tests left out (BRACKETPAIRS_E2E=${BRACKETPAIRS_E2E}; ON asks for them all):")
        foreach(line IN LISTS left_out)
            message(STATUS "  ${line}")
        endforeach()
    endif()
endfunction()
