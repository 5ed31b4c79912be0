# bracketpairs_make_icon(OUTPUT): the rule that makes OUTPUT, a PNG or an ICO
# as its name ends, from the program's one picture, icons/MAINICON.xpm.
function(bracketpairs_make_icon output)
    set(picture ${PROJECT_SOURCE_DIR}/icons/MAINICON.xpm)
    set(converter ${PROJECT_SOURCE_DIR}/icons/convert_icon.py)
    get_filename_component(name ${output} NAME)
    add_custom_command(OUTPUT ${output}
        COMMAND Python3::Interpreter ${converter} ${picture} ${output}
        DEPENDS ${picture} ${converter}
        COMMENT "Making the icon ${name}"
        VERBATIM)
endfunction()
