# The stored layout's values, read from the form by its one reader, as a C++
# header for the tests and benchmarks of every front end (target
# stored_layout_values). The front ends take their layout other ways (uic, the
# Windows resource, the page), so a fault on those ways shows against this.
set(stored_layout_values_dir ${PROJECT_BINARY_DIR}/layout-values)
# Ninja makes an output's folder itself, Make does not: the rule makes it.
add_custom_command(OUTPUT ${stored_layout_values_dir}/StoredLayoutValues.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stored_layout_values_dir}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/ui/make_layout_header.py
            ${PROJECT_SOURCE_DIR}/ui/FormMain.ui ${stored_layout_values_dir}/StoredLayoutValues.h
    DEPENDS ${PROJECT_SOURCE_DIR}/ui/FormMain.ui ${PROJECT_SOURCE_DIR}/ui/formlayout.py
            ${PROJECT_SOURCE_DIR}/ui/make_layout_header.py
    VERBATIM)
add_custom_target(stored_layout_values_header
    DEPENDS ${stored_layout_values_dir}/StoredLayoutValues.h)
add_library(stored_layout_values INTERFACE)
target_include_directories(stored_layout_values INTERFACE ${stored_layout_values_dir})
add_dependencies(stored_layout_values stored_layout_values_header)
