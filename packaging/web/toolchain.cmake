# Builds for the browser, WebAssembly, with Debian's emscripten (the emscripten package), for Qt
# itself and for the program. Qt for WebAssembly is found under CMAKE_FIND_ROOT_PATH (the static
# build that packaging/web/build-qt caches); the tools that run during the build (moc, rcc, uic)
# are Debian's own.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Qt's CMake files look for the emscripten SDK's folder layout under EMSDK when a program is
# configured: a stand-in in the build folder serves, with links to Debian's emscripten (build-qt
# makes one for Qt's own configure). The configure's own test projects use the same.
if(NOT DEFINED ENV{EMSDK})
    set(emsdk ${CMAKE_BINARY_DIR}/emsdk)
    file(MAKE_DIRECTORY ${emsdk}/upstream/emscripten)
    foreach(tool IN ITEMS emcc em++ emar emranlib)
        file(CREATE_LINK /usr/bin/${tool} ${emsdk}/upstream/emscripten/${tool} SYMBOLIC)
    endforeach()
    file(CREATE_LINK /usr/share/emscripten/cmake ${emsdk}/upstream/emscripten/cmake SYMBOLIC)
    file(WRITE ${emsdk}/.emscripten "EMSCRIPTEN_ROOT = '/upstream/emscripten'\n")
    set(ENV{EMSDK} ${emsdk})
endif()
# Debian's emscripten runs its JavaScript parts with the modules of Debian's nodejs, which a node
# from elsewhere does not find by itself.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

list(APPEND CMAKE_FIND_ROOT_PATH ${ORVANEL_QT_WEB})
# A program's build: the functions that Qt's own toolchain file gives Qt's CMake files.
if(ORVANEL_QT_WEB)
    include(${ORVANEL_QT_WEB}/lib/cmake/Qt6/QtPublicWasmToolchainHelpers.cmake)
    # Qt's own asks emcc for its version by a path made "native", which on Unix puts a backslash
    # before a space, so that no program builds in a folder whose path has one: the same question,
    # with the path as it is.
    function(__qt_internal_query_emsdk_version emroot_path is_fatal out_var)
        set(emcc "$ENV{EMSDK}/${emroot_path}/emcc")
        execute_process(COMMAND "${emcc}" --version OUTPUT_VARIABLE output OUTPUT_STRIP_TRAILING_WHITESPACE
            ERROR_VARIABLE error)
        string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version "${output}")
        if(NOT version AND is_fatal)
            message(FATAL_ERROR "Couldn't determine Emscripten version from running ${emcc} --version. Error: ${error}")
        endif()
        set(${out_var} "${version}" PARENT_SCOPE)
    endfunction()
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVANEL_QT_WEB)
