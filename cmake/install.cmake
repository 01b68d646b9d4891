# Installs the programs as a Linux desktop expects them, and packs a .deb.
include(GNUInstallDirs)

set(ORVELLAN_APP_ID org.orvellan.Orvellan)

install(TARGETS vlxreport RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(ORVELLAN_VIEWER)
  install(TARGETS orvellan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES data/${ORVELLAN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${ORVELLAN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/${ORVELLAN_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${ORVELLAN_APP_ID}.xml)
install(FILES resources/orvellan.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${ORVELLAN_APP_ID}.svg)
install(FILES doc/vlxreport.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvellan)
set(CPACK_PACKAGE_VENDOR "The Orvellan developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of XPS quantification exchange files")
set(CPACK_PACKAGE_DESCRIPTION "Orvellan shows the reduced XPS quantification data of an exchange file (.vlx) as a fixed-pitch report and lists its format errors; vlxreport prints the report or JSON for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Orvellan developers <orvellan@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The icon is drawn by Qt's SVG icon plugin, which no binary links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
