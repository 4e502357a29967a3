# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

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
    if(NORVIK_SANITIZE)
        target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
endfunction()
