# orvanel_compressed_documents(TARGET FILE...): FILE.gz beside each FILE of the calling folder's
# build folder, made by TARGET in every build. Pages and changelogs are installed compressed as
# Debian has them: at the highest level and without the name and time stamp that would make every
# build's file differ.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(orvanel_compressed_documents target)
    set(compressed)
    foreach(file IN LISTS ARGN)
        add_custom_command(OUTPUT ${file}.gz
            COMMAND ${GZIP_PROGRAM} -9nkf ${file}
            DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${file}
            VERBATIM)
        list(APPEND compressed ${CMAKE_CURRENT_BINARY_DIR}/${file}.gz)
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${compressed})
endfunction()
