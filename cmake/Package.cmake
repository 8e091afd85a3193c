# Installation and the Debian package (cpack -G DEB in the build folder gives zorv_<version>_<arch>.deb).
include(GNUInstallDirs)
install(TARGETS zorv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program's modules, loaded when first used; the program looks for them in ../lib/zorv/.
install(TARGETS zorv_script LIBRARY DESTINATION lib/zorv)
if(TARGET zorv_camera)
  install(TARGETS zorv_camera LIBRARY DESTINATION lib/zorv)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/resources/package/zorv.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/package/zorv.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorv)
set(CPACK_PACKAGE_VENDOR "Zorv")
set(CPACK_PACKAGE_CONTACT "Zorv <zorv@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "School record and transcript program for Thai schools")
set(CPACK_PACKAGE_INSTALL_DIRECTORY zorv)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost/zorv")
set(CPACK_STRIP_FILES ON)
# Run-time libraries of the program as Debian 12 names them; dpkg-shlibdeps adds the exact
# versions of what the binary links when it is present. Thai text needs libthai for line breaks
# and the TLWG fonts (Laksaman stands in for TH SarabunPSK); JPEG and other images come through
# Qt's image plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6printsupport6 (>= 6.4), libqt6svg6 (>= 6.4), libqt6qml6 (>= 6.4), libqt6sql6 (>= 6.4), libqt6multimedia6 (>= 6.4), qt6-qpa-plugins, qt6-image-formats-plugins, libqt6sql6-mysql, libsqlite3-0 (>= 3.40), libzip4, libdeflate0, libxlsxwriter4, libfreexl1, libpugixml1v5, libssl3, libcups2, libthai0, fonts-thai-tlwg")
find_program(ZORV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZORV_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
