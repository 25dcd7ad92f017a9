# Makes a delay-load import library for one Windows DLL from MinGW-w64's import library for it:
# the same functions, each resolved the first time it is called, through MinGW-w64's delay-load
# helper, which loads the DLL then.
#   cmake -D NM=nm -D DLLTOOL=dlltool -D LIBRARY=libNAME.a -D DLL=NAME.dll -D OUTPUT=libNAME.a
#         -P delay_load.cmake
execute_process(COMMAND ${NM} --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
# Each function has its call stub, a text symbol of its own name, beside its import address.
string(REGEX MATCHALL "[0-9a-f]+ T [A-Za-z_][A-Za-z0-9_@?$]*" stubs "${symbols}")
list(TRANSFORM stubs REPLACE "^[0-9a-f]+ T " "")
list(REMOVE_DUPLICATES stubs)
list(SORT stubs)
if(NOT stubs)
    message(FATAL_ERROR "${LIBRARY}: no functions")
endif()
list(JOIN stubs "\n    " exports)
cmake_path(GET OUTPUT PARENT_PATH folder)
cmake_path(GET OUTPUT FILENAME library)
cmake_path(GET DLL STEM name)
file(WRITE ${folder}/${name}.def "LIBRARY ${DLL}\nEXPORTS\n    ${exports}\n")
# Made in its folder, by relative names: the library's own symbols are named after it, and the
# same in every build folder.
execute_process(COMMAND ${DLLTOOL} --input-def ${name}.def --dllname ${DLL} --output-delaylib ${library}
        --temp-prefix ${name}
    WORKING_DIRECTORY ${folder}
    COMMAND_ERROR_IS_FATAL ANY)
