# Warnings for our own sources; JUCE's module sources compiled into the same targets keep JUCE's flags.
function(ferroglint_own_warnings)
    foreach(source IN LISTS ARGN)
        set_property(SOURCE "${source}" APPEND PROPERTY COMPILE_OPTIONS -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
    endforeach()
endfunction()
