# The JUCE tree to build against. scripts/setup.sh unpacks one into .deps/juce and, once all of
# patches/ applied, writes .ferroglint-ready there: the pinned JUCE package and each patch by
# content. A tree without that record, or with one that no longer matches this checkout, would
# build without some of our fixes, so configuring stops.
set(ferroglint_setup_juce_dir "${PROJECT_SOURCE_DIR}/.deps/juce")
set(FERROGLINT_JUCE_DIR "${ferroglint_setup_juce_dir}" CACHE PATH
    "JUCE 8 source tree to build against (scripts/setup.sh unpacks one into .deps/juce)")
option(FERROGLINT_CHECK_JUCE_TREE
    "Require the record scripts/setup.sh leaves in the JUCE tree to match scripts/setup.sh and patches/" ON)

if(NOT EXISTS "${FERROGLINT_JUCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No JUCE tree at ${FERROGLINT_JUCE_DIR}: run scripts/setup.sh or set FERROGLINT_JUCE_DIR")
endif()

function(ferroglint_check_juce_tree dir)
    file(STRINGS "${PROJECT_SOURCE_DIR}/scripts/setup.sh" pin REGEX "^juce_pin=")
    string(REGEX REPLACE "^juce_pin=\"?([^\"]*)\"?$" "pinned \\1" expected "${pin}")
    file(GLOB patches CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/patches/*.patch")
    foreach(patch IN LISTS patches)
        file(SHA256 "${patch}" hash)
        get_filename_component(name "${patch}" NAME)
        list(APPEND expected "patch ${name} ${hash}")
    endforeach()

    set(marker "${dir}/.ferroglint-ready")
    set(recorded "")
    if(EXISTS "${marker}")
        file(STRINGS "${marker}" recorded REGEX "^(pinned|patch) ")
    endif()
    # Setup rewrites the record, or a patch changes: configure again, and check again.
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 "${marker}" "${PROJECT_SOURCE_DIR}/scripts/setup.sh" ${patches})
    list(SORT expected)
    list(SORT recorded)
    if(recorded STREQUAL expected)
        return()
    endif()

    if(NOT EXISTS "${marker}")
        set(problem "carries no record of our patches (${marker}, written by scripts/setup.sh)")
    else()
        string(CONCAT problem "was set up for another JUCE package or other patches than this checkout's "
                              "scripts/setup.sh and patches/")
    endif()
    set(remedy "Run scripts/setup.sh")
    if(NOT dir STREQUAL ferroglint_setup_juce_dir)
        string(APPEND remedy ", which sets up ${ferroglint_setup_juce_dir}, and configure with "
                             "-DFERROGLINT_JUCE_DIR=${ferroglint_setup_juce_dir}")
    endif()
    message(FATAL_ERROR "The JUCE tree at ${dir} ${problem}. ${remedy}. To build against a JUCE tree "
                        "you patched yourself, configure with -DFERROGLINT_CHECK_JUCE_TREE=OFF.")
endfunction()

if(FERROGLINT_CHECK_JUCE_TREE)
    ferroglint_check_juce_tree("${FERROGLINT_JUCE_DIR}")
endif()
add_subdirectory("${FERROGLINT_JUCE_DIR}" juce EXCLUDE_FROM_ALL)
