# Builds for the browser, WebAssembly, with Debian's emscripten (the emscripten package), for Qt
# itself and for the program. Qt for WebAssembly is found under CMAKE_FIND_ROOT_PATH (the static
# build that packaging/web/build-qt caches); the tools that run during the build (moc, rcc, uic)
# are Debian's own.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Qt's CMake files look for the emscripten SDK's folder layout under EMSDK, when Qt is configured
# and when a program is: emsdk/ beside this file stands in for it, with links to Debian's emscripten.
set(ENV{EMSDK} ${CMAKE_CURRENT_LIST_DIR}/emsdk)
# Debian's emscripten runs its JavaScript parts with the modules of Debian's nodejs, which a node
# from elsewhere does not find by itself.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

list(APPEND CMAKE_FIND_ROOT_PATH ${ORVANEL_QT_WEB})
# A program's build: the functions that Qt's own toolchain file gives Qt's CMake files.
if(ORVANEL_QT_WEB)
    include(${ORVANEL_QT_WEB}/lib/cmake/Qt6/QtPublicWasmToolchainHelpers.cmake)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVANEL_QT_WEB)
