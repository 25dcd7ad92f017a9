# Makes the page's folder PAGE from the program (orvanel.js and orvanel.wasm in PROGRAM), the page's
# own files (FILES) and its service worker (WORKER, a template that gets the list of the page's
# files and a version made of their contents); then beside every file but the pictures a copy
# compressed with gzip and one with brotli, for a host that serves those as they are. Nothing here
# depends on when or where it is made: every build of a release gives the same folder.
file(REMOVE_RECURSE ${PAGE})
file(MAKE_DIRECTORY ${PAGE})
file(COPY ${PROGRAM}/orvanel.js ${PROGRAM}/orvanel.wasm ${FILES} DESTINATION ${PAGE})

file(GLOB names RELATIVE ${PAGE} ${PAGE}/*)
list(SORT names)
set(contents)
set(ORVANEL_PAGE_FILES "'./'")
foreach(name IN LISTS names)
    file(SHA256 ${PAGE}/${name} sum)
    string(APPEND contents "${sum}  ${name}\n")
    string(APPEND ORVANEL_PAGE_FILES ", '${name}'")
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING ${version} 0 16 ORVANEL_PAGE_VERSION)
configure_file(${WORKER} ${PAGE}/service-worker.js @ONLY)

list(APPEND names service-worker.js)
foreach(name IN LISTS names)
    if(name MATCHES "\\.png$")
        continue()
    endif()
    execute_process(COMMAND ${GZIP} -9 -n -c ${name} OUTPUT_FILE ${name}.gz WORKING_DIRECTORY ${PAGE} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${BROTLI} -q 11 -c ${name} OUTPUT_FILE ${name}.br WORKING_DIRECTORY ${PAGE} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
