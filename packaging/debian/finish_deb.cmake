# Run by cpack once it has made the Debian package: makes the package again with dpkg-deb, so that
# it holds nothing of the machine, the folder or the hour it was built in. cpack takes the modes of
# the packed files and of the package's own members from the disk, where the builder's umask
# shaped them, and reckons Installed-Size from byte counts that include each directory's size on
# the file system it was built on. Every entry is dated SOURCE_DATE_EPOCH, which the project's
# configuration for cpack has set.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(tree ${deb}.tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)

    file(CHMOD_RECURSE ${tree}
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    file(GLOB programs ${tree}/usr/bin/*)
    file(CHMOD ${programs}
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

    # As dpkg-gencontrol reckons it: each file in whole KiB, rounded up, and each other entry,
    # the top folder included, as 1.
    file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
    set(installed_size 1)
    foreach(entry IN LISTS entries)
        if(entry MATCHES "^DEBIAN(/|$)")
            continue()
        elseif(IS_SYMLINK ${tree}/${entry})
            file(READ_SYMLINK ${tree}/${entry} target)
            string(LENGTH "${target}" bytes)
        elseif(IS_DIRECTORY ${tree}/${entry})
            set(bytes 1024)
        else()
            file(SIZE ${tree}/${entry} bytes)
        endif()
        math(EXPR installed_size "${installed_size} + (${bytes} + 1023) / 1024")
    endforeach()
    file(READ ${tree}/DEBIAN/control control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${installed_size}\n" control "${control}")
    file(WRITE ${tree}/DEBIAN/control "${control}")

    list(TRANSFORM entries PREPEND ${tree}/)
    execute_process(COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} ${tree} ${entries}
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build ${tree} ${deb}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
