# Debian's hardening flags, as dpkg-buildflags gives them with hardening=+all:
# the stack protector, libc's checked functions (_FORTIFY_SOURCE) and
# relocations made read-only and bound at start (-z relro -z now). Every build
# has them, so the tests run the program that `make package` ships and lintian
# finds nothing to say about it.
#
# Only these flags are taken: the rest of dpkg-buildflags' answer (-O2 -g, a
# -ffile-prefix-map of the folder cmake runs in) belongs to the build type.
option(POKORI_HARDENING "Build with Debian's hardening flags" ON)
if(NOT POKORI_HARDENING)
    return()
endif()

set(POKORI_HARDENING_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
set(POKORI_HARDENING_CPPFLAGS -D_FORTIFY_SOURCE=2)
set(POKORI_HARDENING_LDFLAGS -Wl,-z,relro -Wl,-z,now)
find_program(POKORI_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(POKORI_DPKG_BUILDFLAGS)
if(POKORI_DPKG_BUILDFLAGS)
    foreach(kind CXXFLAGS CPPFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${POKORI_DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE answer OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE status ERROR_QUIET)
        if(NOT status EQUAL 0)
            continue()
        endif()
        separate_arguments(answer UNIX_COMMAND "${answer}")
        list(FILTER answer INCLUDE REGEX
            "^(-fstack-protector|-fstack-clash-protection|-fcf-protection|-D_FORTIFY_SOURCE|-Wformat|-Werror=format-security|-Wl,-z,)")
        set(POKORI_HARDENING_${kind} ${answer})
    endforeach()
endif()

add_compile_options(${POKORI_HARDENING_CXXFLAGS})
# glibc's checked functions need the optimiser (and warn without it): not in
# a Debug build.
foreach(flag IN LISTS POKORI_HARDENING_CPPFLAGS)
    if(flag MATCHES "^-D_FORTIFY_SOURCE")
        # A compiler that already defines it (Ubuntu's) would warn about the
        # redefinition.
        add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE>)
    endif()
    add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${flag}>)
endforeach()
add_link_options(${POKORI_HARDENING_LDFLAGS})
