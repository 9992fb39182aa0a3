# cpack -G DEB: a Debian package of the installed files, its dependencies
# computed from the binaries by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME sonavue)
set(CPACK_PACKAGE_VENDOR "The Sonavue developers")
set(CPACK_PACKAGE_CONTACT "The Sonavue developers <sonavue@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Sonavue paints the spectrogram of an audio file (WAV, MP3, FLAC, APE) so that a listener can judge its real "
       "frequency content, finds and marks the lowpass edge a lossy encoder leaves, and lists the encoder's metadata. "
       "sonavue-cli runs the same analysis on the terminal.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no binary names them: the window's platform plug-in and
# a font; the desktop's tools that the file-manager verb asks.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core | fonts-freefont-ttf")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, libglib2.0-bin, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_STRIP_FILES ON)
include(CPack)
