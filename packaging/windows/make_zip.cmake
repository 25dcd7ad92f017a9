# Installs the Windows build BUILD into the folder STAGE, strips every program and library there
# with STRIP, and packs the folder into ZIP: entries in name order, every one dated by
# SOURCE_DATE_EPOCH or else EPOCH (the release), no owners or extra times, so that every build of
# a release gives the same bytes; then ADVZIP deflates each entry again, harder (the same entries,
# dates and order, a smaller download). Beside STAGE it writes what the installer takes from the
# folder.
#   cmake -D BUILD=DIR -D STAGE=DIR/NAME -D ZIP=FILE.zip -D ZIP_PROGRAM=zip -D ADVZIP=advzip -D STRIP=strip
#         -D EPOCH=SECONDS -P make_zip.cmake
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(EPOCH $ENV{SOURCE_DATE_EPOCH})
endif()

file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${STAGE} COMMAND_ERROR_IS_FATAL ANY)

# Players read the text files with Notepad and the like: Windows line ends.
file(GLOB texts ${STAGE}/*.txt ${STAGE}/LICENSE)
foreach(text IN LISTS texts)
    file(READ ${text} content)
    string(REPLACE "\r\n" "\n" content "${content}")
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${text} "${content}")
endforeach()

file(GLOB_RECURSE binaries ${STAGE}/*.exe ${STAGE}/*.dll)
# Debugging symbols are of no use to players and triple the download. The stripped files' headers
# take their time stamp from SOURCE_DATE_EPOCH.
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${EPOCH} ${STRIP} --strip-all ${binaries}
    COMMAND_ERROR_IS_FATAL ANY)

cmake_path(GET STAGE PARENT_PATH top)
cmake_path(GET STAGE FILENAME folder)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${top} ${STAGE}/*)
list(APPEND entries ${folder})
list(SORT entries)
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${top}/${entry})
        file(CHMOD ${top}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    else()
        file(CHMOD ${top}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
endforeach()
execute_process(COMMAND touch -h -d @${EPOCH} ${entries} WORKING_DIRECTORY ${top} COMMAND_ERROR_IS_FATAL ANY)

# For the installer: the lines that remove these files and folders again, deepest first, and
# their size.
set(removal)
set(size 0)
set(deepest_first ${entries})
list(REVERSE deepest_first)
list(REMOVE_ITEM deepest_first ${folder})
foreach(entry IN LISTS deepest_first)
    cmake_path(RELATIVE_PATH entry BASE_DIRECTORY ${folder} OUTPUT_VARIABLE inside)
    string(REPLACE "/" "\\" inside "${inside}")
    if(IS_DIRECTORY ${top}/${entry})
        string(APPEND removal "RMDir \"$INSTDIR\\${inside}\"\n")
    else()
        string(APPEND removal "Delete \"$INSTDIR\\${inside}\"\n")
        file(SIZE ${top}/${entry} bytes)
        math(EXPR size "${size} + ${bytes}")
    endif()
endforeach()
file(WRITE ${top}/files.nsh "${removal}")
math(EXPR size "(${size} + 1023) / 1024")
file(WRITE ${top}/size.nsh "!define SIZE_KB ${size}\n")

# zip writes local times: in UTC every machine writes the same.
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_PROGRAM} -q -X -9 ${ZIP} ${entries}
    WORKING_DIRECTORY ${top} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${ADVZIP} -q -z -3 ${ZIP} COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Made ${ZIP}")
