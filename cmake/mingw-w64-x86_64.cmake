# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, the POSIX
# threads flavour (std::thread and std::mutex need it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TABRINTH_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TABRINTH_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TABRINTH_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TABRINTH_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${TABRINTH_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TABRINTH_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries for Windows come from MinGW's own folder and from prefixes given
# with -DCMAKE_FIND_ROOT_PATH (Qt and GoogleTest built for Windows), never
# from the host's /usr.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TABRINTH_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run under Wine.
find_program(TABRINTH_WINE NAMES wine wine64)
if(TABRINTH_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TABRINTH_WINE})
endif()
