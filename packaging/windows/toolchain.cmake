# Cross-builds for Windows x64 on Debian with MinGW-w64 (g++-mingw-w64-x86-64-posix), for Qt itself
# and for the program. Qt for Windows is found under CMAKE_FIND_ROOT_PATH (the static build that
# packaging/windows/build-qt caches); the tools that run during the build (moc, rcc, uic) are
# Debian's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(triplet x86_64-w64-mingw32)
# The posix thread model: the one Qt's threads and std::thread need.
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${ORVANEL_QT_WINDOWS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVANEL_QT_WINDOWS)

# Every program is linked whole, as Qt is: the compiler's runtime (libgcc, libstdc++ and the thread
# library) goes into it, so that it runs alone, with no DLL beside it but Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
