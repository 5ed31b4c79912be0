# bracketpairs_make_icon(OUTPUT [SIZE PIXELS] [BACKGROUND #RRGGBB]): the rule
# that makes OUTPUT from the program's pictures, as its name ends: a PNG of the
# drawing, icons/bracketpairs.svg, rendered at SIZE x SIZE (over BACKGROUND,
# for a place that shows no transparency); or the Windows ICO, the drawing at
# every size Windows asks for beside the stored 16-colour icons/MAINICON.xpm.
find_program(RSVG_CONVERT rsvg-convert NO_CMAKE_FIND_ROOT_PATH REQUIRED)
function(bracketpairs_make_icon output)
    cmake_parse_arguments(PARSE_ARGV 1 ICON "" "SIZE;BACKGROUND" "")
    set(picture ${PROJECT_SOURCE_DIR}/icons/bracketpairs.svg)
    set(stored ${PROJECT_SOURCE_DIR}/icons/MAINICON.xpm)
    set(converter ${PROJECT_SOURCE_DIR}/icons/convert_icon.py)
    get_filename_component(name ${output} NAME)
    get_filename_component(folder ${output} DIRECTORY)
    if(output MATCHES "\\.ico$")
        set(arguments ico ${picture} ${stored} ${output})
        set(inputs ${picture} ${stored})
    elseif(output MATCHES "\\.png$" AND ICON_SIZE)
        set(arguments png ${picture} ${ICON_SIZE} ${output} ${ICON_BACKGROUND})
        set(inputs ${picture})
    else()
        message(FATAL_ERROR "bracketpairs_make_icon: ${name} is neither an ICO nor a PNG "
            "with its SIZE")
    endif()
    # Ninja makes an output's folder itself, Make does not: the rule makes it
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND Python3::Interpreter ${converter} ${RSVG_CONVERT} ${arguments}
        DEPENDS ${inputs} ${converter}
        COMMENT "Making the icon ${name}"
        VERBATIM)
endfunction()
