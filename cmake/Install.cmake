# The installed layout (cmake --install, and debian/ for the Debian packages):
#   bin/lorvane, bin/lorvane-dictation
#   share/lorvane-dictation/: DefaultPath.txt (naming exercises/), exercises/ (the bundled
#       library), resources/icons/ (the error marks)
#   share/fonts/opentype/bravura/bravura.otf: the music font, where fontconfig looks
#   share/applications, share/mime/packages, share/icons/hicolor, share/metainfo: the desktop
#       entry, the types of ".lvq" and ".lvz", the icon and the AppStream metadata
#   share/man/man1, share/bash-completion/completions
#   share/doc/lorvane-dictation: the licence texts (the Debian packages have their copyright
#       files instead)
# The window program reads DefaultPath.txt from ../share/lorvane-dictation beside its own
# folder, the icons from there as well and the music font from ../share/fonts/opentype.
include(GNUInstallDirs)
set(LORVANE_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/lorvane-dictation)
set(LORVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/lorvane-dictation)
# Folders are made world-readable whatever the umask of the one installing.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The date of this release, shown in the manual pages.
set(LORVANE_RELEASE_DATE 2026-12-15)

set(resources ${CMAKE_SOURCE_DIR}/resources)
set(generated ${CMAKE_BINARY_DIR}/generated)

# Manual pages and the metadata carry the version; the pages are compressed as Debian wants
# them (gzip -n: the same bytes on every build).
configure_file(${resources}/desktop/lorvane-dictation.metainfo.xml.in
               ${generated}/org.lorvane.dictation.metainfo.xml @ONLY)
find_program(LORVANE_GZIP gzip REQUIRED)
set(compressed_docs)
foreach(page lorvane lorvane-dictation)
    configure_file(${resources}/man/${page}.1.in ${generated}/man/${page}.1 @ONLY)
endforeach()
foreach(page lorvane lorvane-dictation)
    set(page_src ${generated}/man/${page}.1)
    add_custom_command(OUTPUT ${page_src}.gz
        COMMAND ${LORVANE_GZIP} -9 -n -c ${page_src} > ${page_src}.gz
        DEPENDS ${page_src}
        COMMENT "Compressing ${page}.1")
    list(APPEND compressed_docs ${page_src}.gz)
endforeach()
add_custom_target(lorvane_compressed_docs ALL DEPENDS ${compressed_docs})
set(LORVANE_MAN_PAGES ${generated}/man/lorvane.1.gz ${generated}/man/lorvane-dictation.1.gz)

install(TARGETS lorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${resources}/completion/lorvane
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# The window program's completion is in the same file as the tool's, found under its own name.
install(CODE "file(CREATE_LINK lorvane
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/bash-completion/completions/lorvane-dictation\"
    SYMBOLIC)")
# The real-music library's build report (what was left out, and why) is documentation for
# the teacher: it goes with the other documents, not into the library the program reads.
install(DIRECTORY ${CMAKE_BINARY_DIR}/exercises/library/
        DESTINATION ${LORVANE_SHARE_DIR}/exercises OPTIONAL
        PATTERN "5 Real Music - build report.txt" EXCLUDE)
install(FILES "${CMAKE_BINARY_DIR}/exercises/library/5 Real Music - build report.txt"
        DESTINATION ${LORVANE_DOC_DIR} RENAME real-music-build-report.txt OPTIONAL)
install(TARGETS lorvane-dictation RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${resources}/fonts/bravura/bravura.otf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fonts/opentype/bravura)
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
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${LORVANE_DOC_DIR})
install(FILES ${resources}/fonts/bravura/OFL.txt DESTINATION ${LORVANE_DOC_DIR}
        RENAME Bravura-OFL.txt)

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
        find_program(fc_cache fc-cache)
        if(fc_cache)
            execute_process(COMMAND \${fc_cache} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/fonts/opentype/bravura\")
        endif()
    endif()")
