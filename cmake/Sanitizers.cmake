# FERROGLINT_SANITIZER=address builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# FERROGLINT_SANITIZER=thread with ThreadSanitizer. Applied to every target defined after this point,
# so JUCE's module code compiled into our targets is instrumented too. Code can tell which runtime
# it runs under from FERROGLINT_ASAN_BUILD / FERROGLINT_TSAN_BUILD.
set(FERROGLINT_SANITIZER "" CACHE STRING "Sanitizer build: empty, address or thread")
set_property(CACHE FERROGLINT_SANITIZER PROPERTY STRINGS "" address thread)

if(FERROGLINT_SANITIZER AND (MSVC OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"))
    message(FATAL_ERROR "FERROGLINT_SANITIZER needs GCC or Clang")
endif()

if(FERROGLINT_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    add_compile_definitions(FERROGLINT_ASAN_BUILD=1)
elseif(FERROGLINT_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
    add_compile_definitions(FERROGLINT_TSAN_BUILD=1)
elseif(NOT FERROGLINT_SANITIZER STREQUAL "")
    message(FATAL_ERROR "Unknown FERROGLINT_SANITIZER '${FERROGLINT_SANITIZER}'")
endif()
