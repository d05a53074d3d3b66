# The Debian package, made by CPack from the install rules (scripts/package.sh builds it):
# build/lorvane-dictation_VERSION_amd64.deb. Its dependencies are the shared libraries the
# programs link (dpkg-shlibdeps), the text fonts the notation is drawn with and a General MIDI
# soundfont for the built-in synthesizer. No maintainer scripts: dpkg's triggers update the
# MIME, desktop, icon and manual page caches.
set(LORVANE_PACKAGE_MAINTAINER "Lorvane Dictation developers <maintainers@lorvane.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lorvane-dictation)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lorvane Dictation developers")
set(CPACK_PACKAGE_CONTACT "${LORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LORVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fluid-soundfont-gm | timgm6mb-soundfont")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The first line is the synopsis, the rest the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"ear-training program for music dictation
Lorvane Dictation trains the ear with music dictation. A student opens an
exercise prepared by a teacher, listens to it (whole, a range of measures or
one measure, with click track, countoff or the tonic triad) and writes what he
hears in a notation window with the mouse, the computer keyboard or a MIDI
keyboard, in two layers per staff, with harmonic analysis in roman numerals.
The program evaluates the answer, marks every error on the student's score and
records the percentage in his progress report.
.
The package holds the window program lorvane-dictation with a library of
rhythmic, melodic, two-part and chorale dictations, and the command-line tool
lorvane, which builds exercises from text sources and MusicXML scores, plays
and draws them, and grades the saved answers of a class.")
include(CPack)
