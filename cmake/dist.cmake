# Makes the source tarball ARCHIVE from the files that git tracks in the commit checked out in
# SOURCE, under the folder NAME: what a distributor builds from, without build folders, editor
# files or the repository itself.
#   cmake -D SOURCE=FOLDER -D NAME=orvanel-VERSION -D ARCHIVE=FILE.tar.xz -P cmake/dist.cmake
execute_process(COMMAND git -C ${SOURCE} rev-parse --show-toplevel
    RESULT_VARIABLE failed OUTPUT_VARIABLE top ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REAL_PATH ${SOURCE} source)
# A folder unpacked from a tarball has no repository, but may lie inside someone else's.
if(failed OR NOT top STREQUAL source)
    message(FATAL_ERROR "${SOURCE} is not a git checkout of its own: the source tarball holds the "
        "files git tracks, so it is made from a clone of the repository. ${error}")
endif()

execute_process(COMMAND git -C ${SOURCE} status --porcelain --untracked-files=no
    OUTPUT_VARIABLE changes COMMAND_ERROR_IS_FATAL ANY)
if(changes)
    message(WARNING "${ARCHIVE} holds the last commit, without these uncommitted changes:\n${changes}")
endif()

# Files 0644 and programs 0755, owned by root and dated by the commit: the same tarball from every
# clone. One xz thread, as more would split the stream differently.
execute_process(COMMAND git -C ${SOURCE} -c tar.umask=0022 archive --format=tar --prefix=${NAME}/ HEAD
    COMMAND xz --threads=1 --stdout
    OUTPUT_FILE ${ARCHIVE}.part RESULTS_VARIABLE results)
if(NOT results MATCHES "^0;0$")
    file(REMOVE ${ARCHIVE}.part)
    message(FATAL_ERROR "git archive or xz failed (exit statuses ${results})")
endif()
file(RENAME ${ARCHIVE}.part ${ARCHIVE})
message(STATUS "Made ${ARCHIVE}")
