# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Optimised builds on Debian take the distribution's flags (fortified functions, stack protector,
# read-only relocations bound at start), so the package is hardened as Debian's own packages are.
find_program(NORVIK_DPKG_BUILDFLAGS dpkg-buildflags)
set(norvik_hardening_default OFF)
if(NORVIK_DPKG_BUILDFLAGS AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
        AND NOT NORVIK_SANITIZE)
    set(norvik_hardening_default ON)
endif()
option(NORVIK_DISTRO_FLAGS "Build with the flags dpkg-buildflags gives, hardening included"
    ${norvik_hardening_default})
set(NORVIK_DISTRO_COMPILE_FLAGS "")
set(NORVIK_DISTRO_LINK_FLAGS "")
if(NORVIK_DISTRO_FLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${NORVIK_DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        if(kind STREQUAL "LDFLAGS")
            list(APPEND NORVIK_DISTRO_LINK_FLAGS ${flags})
        else()
            list(APPEND NORVIK_DISTRO_COMPILE_FLAGS ${flags})
        endif()
    endforeach()
endif()

# GNU ld spends most of a test program's link on the debug information; lld links the same
# program in a fraction of the time, and the build links some sixty of them.
find_program(NORVIK_LLD ld.lld)
set(norvik_lld_default OFF)
if(NORVIK_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(norvik_lld_default ON)
endif()
option(NORVIK_USE_LLD "Link with lld" ${norvik_lld_default})

# One place for the flags every Norvik target is built with.
function(norvik_set_compile_options target)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${target} PUBLIC
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_TO_ASCII
        QT_USE_QSTRINGBUILDER
        QT_NO_CONTEXTLESS_CONNECT)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(NORVIK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_options(${target} PRIVATE ${NORVIK_DISTRO_COMPILE_FLAGS})
    target_link_options(${target} PRIVATE ${NORVIK_DISTRO_LINK_FLAGS})
    if(NORVIK_USE_LLD)
        target_link_options(${target} PRIVATE -fuse-ld=lld)
    endif()
    if(NORVIK_SANITIZE)
        target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
endfunction()
