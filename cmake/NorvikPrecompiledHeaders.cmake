# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Most of a Norvik compile is spent reading Qt's headers, the same ones in every file. They are
# read once per kind of target and precompiled: one header for the core, one for the windows, and
# one for the tests of each kind in a test folder, which they all reuse.
#
# A precompiled header only fits compiles with the same flags and definitions; GCC checks that
# and, with -Winvalid-pch (which CMake adds) and -Werror, a misfit breaks the build instead of
# silently making it slower. So only targets whose Qt modules match their kind reuse one.
#
# ccache cannot cache a compile that uses a precompiled header unless told to be sloppy about it,
# so a build with ccache as compiler launcher goes without by default: its cache already skips
# the compiles that repeat. Such a build also still finds a file that lacks an include the
# precompiled header would have given it.
set(norvik_pch_default ON)
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(norvik_pch_default OFF)
endif()
option(NORVIK_PCH "Precompile the Qt headers" ${norvik_pch_default})

set(NORVIK_PCH_CORE
    <QByteArray> <QCoreApplication> <QDeadlineTimer> <QDir> <QElapsedTimer> <QFile> <QFileInfo>
    <QList> <QObject> <QPointer> <QRegularExpression> <QString> <QStringList> <QTimer> <QUrl>)
set(NORVIK_PCH_WIDGETS
    ${NORVIK_PCH_CORE}
    <QAction> <QApplication> <QClipboard> <QDialog> <QFrame> <QGuiApplication> <QKeyEvent> <QLabel>
    <QMainWindow> <QMenu> <QMenuBar> <QMimeData> <QMouseEvent> <QPainter> <QPalette>
    <QPlainTextEdit> <QProgressBar> <QPushButton> <QScreen> <QStatusBar> <QStyle> <QTextCursor>
    <QTextDocument> <QWidget> <QWindow>)
set(NORVIK_PCH_TEST <QSignalSpy> <QTemporaryDir> <QTest>)

# norvik_precompile_qt(<target> CORE|WIDGETS [TEST])
function(norvik_precompile_qt target kind)
    if(NOT NORVIK_PCH)
        return()
    endif()
    set(headers ${NORVIK_PCH_${kind}})
    if(ARGN STREQUAL "TEST")
        list(APPEND headers ${NORVIK_PCH_TEST})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# norvik_reuse_test_pch(<test target> <libs...>)
# Qt's test library defines the test's folders as macros, so a precompiled header fits only the
# tests of one folder; and it must see the same Qt modules, so only tests that link exactly one of
# the two libraries (and no further Qt module) take part. Where a folder has a few tests of a kind,
# they share one header, built by a target that compiles nothing of its own; for one or two
# tests, building it would cost more than it saves.
function(norvik_reuse_test_pch target)
    if(NOT NORVIK_PCH)
        return()
    endif()
    if(ARGN STREQUAL "norvik_core")
        set(kind core)
    elseif(ARGN STREQUAL "norvik_widgets")
        set(kind widgets)
    else()
        return()
    endif()
    get_directory_property(tests NORVIK_PCH_${kind}_TESTS)
    if(NOT tests)
        # A deferred call reads its arguments when it runs: the kind is written in now.
        cmake_language(EVAL CODE "cmake_language(DEFER CALL norvik_share_test_pch ${kind})")
    endif()
    set_property(DIRECTORY APPEND PROPERTY NORVIK_PCH_${kind}_TESTS ${target})
endfunction()

function(norvik_share_test_pch kind)
    get_directory_property(tests NORVIK_PCH_${kind}_TESTS)
    list(LENGTH tests count)
    if(count LESS 3)
        return()
    endif()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(MAKE_C_IDENTIFIER "${folder}" folder)
    set(holder norvik_${kind}_test_pch_${folder})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${holder}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "")
    add_library(${holder} OBJECT ${source})
    set_target_properties(${holder} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${holder} PRIVATE Qt6::Test norvik_${kind})
    norvik_set_compile_options(${holder})
    string(TOUPPER ${kind} kind_upper)
    norvik_precompile_qt(${holder} ${kind_upper} TEST)
    set_target_properties(${tests} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${holder})
    # A test includes its own moc output, so the file automoc adds is all but empty, and loading
    # the header would cost it more than its compile.
    foreach(test IN LISTS tests)
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${test}_autogen/mocs_compilation.cpp
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endforeach()
endfunction()
