# The installed layout (cmake --install and the Debian package):
#   bin/lorvane, bin/lorvane-dictation
#   share/lorvane-dictation/: DefaultPath.txt (naming exercises/), exercises/ (the bundled
#       library), fonts/bravura/bravura.otf, resources/icons/ (the error marks)
#   share/applications, share/mime/packages, share/icons/hicolor, share/metainfo: the desktop
#       entry, the types of ".lvq" and ".lvz", the icon and the AppStream metadata
#   share/man/man1, share/bash-completion/completions, share/doc/lorvane-dictation
# The window program reads DefaultPath.txt from ../share/lorvane-dictation beside its own
# folder, and the font and the icons from there as well.
include(GNUInstallDirs)
set(LORVANE_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/lorvane-dictation)
set(LORVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/lorvane-dictation)
# Folders are made world-readable whatever the umask of the one installing.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Where the screenshots of the AppStream metadata (the pictures in docs/) are published.
set(LORVANE_DOCS_URL "https://lorvane.invalid/docs/" CACHE STRING
    "Web address of the repository's docs/ folder, for the screenshots of the AppStream metadata")
# The date of this release, shown in the manual pages.
set(LORVANE_RELEASE_DATE 2026-12-15)

set(resources ${CMAKE_SOURCE_DIR}/resources)
set(generated ${CMAKE_BINARY_DIR}/generated)

# Manual pages, the changelog and the metadata carry the version; the pages and the changelog
# are compressed as Debian wants them (gzip -n: the same bytes on every build).
configure_file(${resources}/desktop/lorvane-dictation.metainfo.xml.in
               ${generated}/org.lorvane.dictation.metainfo.xml @ONLY)
find_program(LORVANE_GZIP gzip REQUIRED)
set(compressed_docs)
foreach(page lorvane lorvane-dictation)
    configure_file(${resources}/man/${page}.1.in ${generated}/man/${page}.1 @ONLY)
endforeach()
foreach(doc man/lorvane.1 man/lorvane-dictation.1 changelog)
    if(doc STREQUAL "changelog")
        set(doc_src ${resources}/package/changelog)
    else()
        set(doc_src ${generated}/${doc})
    endif()
    add_custom_command(OUTPUT ${generated}/${doc}.gz
        COMMAND ${LORVANE_GZIP} -9 -n -c ${doc_src} > ${generated}/${doc}.gz
        DEPENDS ${doc_src}
        COMMENT "Compressing ${doc}")
    list(APPEND compressed_docs ${generated}/${doc}.gz)
endforeach()
add_custom_target(lorvane_compressed_docs ALL DEPENDS ${compressed_docs})
set(LORVANE_MAN_PAGES ${generated}/man/lorvane.1.gz ${generated}/man/lorvane-dictation.1.gz)
set(LORVANE_CHANGELOG ${generated}/changelog.gz)

install(TARGETS lorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${resources}/completion/lorvane
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# The window program's completion is in the same file as the tool's, found under its own name.
install(CODE "file(CREATE_LINK lorvane
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/bash-completion/completions/lorvane-dictation\"
    SYMBOLIC)")
install(DIRECTORY ${CMAKE_BINARY_DIR}/exercises/library/
        DESTINATION ${LORVANE_SHARE_DIR}/exercises OPTIONAL)
install(TARGETS lorvane-dictation RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/build/fonts/bravura/bravura.otf
        DESTINATION ${LORVANE_SHARE_DIR}/fonts/bravura)
install(DIRECTORY ${resources}/icons DESTINATION ${LORVANE_SHARE_DIR}/resources)
# The library's root for the exercise browser, under the prefix installed to.
install(CODE "file(WRITE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${LORVANE_SHARE_DIR}/DefaultPath.txt\"
    \"\${CMAKE_INSTALL_PREFIX}/${LORVANE_SHARE_DIR}/exercises\\n\")")
install(FILES ${resources}/desktop/lorvane-dictation.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${resources}/desktop/lorvane-dictation.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${resources}/desktop/lorvane-dictation.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${generated}/org.lorvane.dictation.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${LORVANE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${resources}/package/copyright ${LORVANE_CHANGELOG}
        DESTINATION ${LORVANE_DOC_DIR})

# A plain install updates the desktop's caches (the package leaves that to dpkg's triggers,
# and staging with DESTDIR to whoever installs the staged tree).
install(CODE "
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
        find_program(update_mime update-mime-database)
        find_program(update_desktop update-desktop-database)
        if(update_mime)
            execute_process(COMMAND \${update_mime} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\")
        endif()
        if(update_desktop)
            execute_process(COMMAND \${update_desktop} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
        endif()
    endif()")
