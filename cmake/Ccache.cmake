# Reuse compiled objects across build folders and clean clones (JUCE dominates the build time).
find_program(FERROGLINT_CCACHE ccache)
if(FERROGLINT_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER "${FERROGLINT_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${FERROGLINT_CCACHE}")
endif()
