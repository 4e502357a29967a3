# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The tests' runtime folder (XDG_RUNTIME_DIR), in the build folder and the user's alone: without
# one, Qt makes /tmp/runtime-<user> and leaves it behind.
set(NORVIK_TEST_RUNTIME_DIR ${PROJECT_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${NORVIK_TEST_RUNTIME_DIR})
file(CHMOD ${NORVIK_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# norvik_test_use_runtime_dir(<test>): gives a test that runtime folder. Set apart from the test's
# ENVIRONMENT, which a test may replace.
function(norvik_test_use_runtime_dir test)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
        "XDG_RUNTIME_DIR=set:${NORVIK_TEST_RUNTIME_DIR}")
endfunction()

# Builds the unit and widget tests alone, for a build folder that runs nothing else (the
# sanitizers').
add_custom_target(norvik_tests)

# norvik_add_test(NAME <name> LABEL unit|widget|e2e SOURCES <files...> [LIBS <libs...>] [ENV <VAR=value...>])
# Builds one QtTest executable and registers it with CTest. Widget tests get the offscreen
# platform with an exact 1280 x 800 screen at 96 DPI, so twips convert at 15 per pixel, and a
# folder for the screenshots they keep (NORVIK_TEST_ARTIFACTS). ENV adds to the environment.
# Every test gets the build's runtime folder.
function(norvik_add_test)
    cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
    norvik_set_compile_options(${T_NAME})
    norvik_reuse_test_pch(${T_NAME} ${T_LIBS})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    add_dependencies(norvik_tests ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABEL}" TIMEOUT 300)
    norvik_test_use_runtime_dir(${T_NAME})
    set(environment ${T_ENV})
    if(T_LABEL STREQUAL "widget")
        list(APPEND environment
            "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/offscreen-screen.json"
            "QT_QPA_PLATFORMTHEME="
            "NORVIK_TEST_ARTIFACTS=${PROJECT_BINARY_DIR}/test-artifacts/${T_NAME}")
    endif()
    if(environment)
        set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${environment}")
    endif()
endfunction()
