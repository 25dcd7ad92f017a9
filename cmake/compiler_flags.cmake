# The compiler's flags for every target, from the options of the top-level CMakeLists.txt:
# ORVANEL_WERROR, ORVANEL_SANITIZE and ORVANEL_HARDENING.

set(CMAKE_COMPILE_WARNING_AS_ERROR ${ORVANEL_WERROR})
add_compile_options(-Wall -Wextra -Wpedantic)
# No build records the folder it was made in: the same sources give the same program anywhere.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)

# For the sanitizer run: memory errors, undefined behaviour and leaks, each one fatal.
if(ORVANEL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
endif()

# The build that is packaged takes the distribution's hardening, as a Debian package build would:
# stack protector, fortify, full RELRO with immediate binding, and source paths mapped to ".".
# dpkg-buildflags is asked at every configure, so a re-configure keeps the flags; where it does not
# exist (not Debian), the build goes on without them.
if(ORVANEL_HARDENING)
    if(ORVANEL_SANITIZE)
        message(FATAL_ERROR "ORVANEL_HARDENING and ORVANEL_SANITIZE exclude each other: "
            "fortify clashes with AddressSanitizer")
    endif()
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)
    if(DPKG_BUILDFLAGS)
        foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
            # Run from the source folder: the file-prefix map is made from the working folder.
            execute_process(
                COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
            separate_arguments(distribution_${kind} UNIX_COMMAND "${flags}")
        endforeach()
        add_compile_options(${distribution_CPPFLAGS} ${distribution_CXXFLAGS})
        add_link_options(${distribution_LDFLAGS})
    else()
        message(STATUS "No dpkg-buildflags: building without the distribution's hardening flags")
    endif()
endif()
