# Installs the programs as a Linux desktop expects them, and packs them as
# Debian packages: vlxreport (the command-line tool, without Qt), orvellan
# (the viewer, which depends on vlxreport of the same version) and, with the
# Python module built, python3-orvellan.
include(GNUInstallDirs)

set(ORVELLAN_APP_ID org.orvellan.Orvellan)
# example.org is reserved for placeholders: it reaches no one. Whoever
# distributes the packages sets their own name and address.
set(ORVELLAN_DEB_MAINTAINER "The Orvellan developers <orvellan@example.org>"
    CACHE STRING "Maintainer field of the Debian packages")

find_program(ORVELLAN_GZIP gzip REQUIRED)
set(package_docs ${PROJECT_BINARY_DIR}/package-docs)

# Debian ships man pages and changelogs compressed with gzip -9n: no name or
# timestamp inside, so that rebuilds give the same bytes.
function(orvellan_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${ORVELLAN_GZIP} -9n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

# The licence text of LICENSE, indented as a machine-readable copyright file
# wants it.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(FIND "${license}" "Permission is hereby granted" start)
string(SUBSTRING "${license}" ${start} -1 license)
string(STRIP "${license}" license)
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
set(ORVELLAN_LICENSE_TEXT " ${license}")
configure_file(cmake/debian/copyright.in ${package_docs}/copyright @ONLY)

set(components vlxreport)
if(ORVELLAN_VIEWER)
  list(APPEND components orvellan)
endif()

set(package_doc_files ${package_docs}/changelog.gz)
orvellan_gzip(${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${package_docs}/changelog.gz)
foreach(component IN LISTS components)
  orvellan_gzip(${PROJECT_SOURCE_DIR}/doc/${component}.1 ${package_docs}/${component}.1.gz)
  list(APPEND package_doc_files ${package_docs}/${component}.1.gz)
endforeach()
if(ORVELLAN_PYTHON)
  # Larger than Debian leaves uncompressed in /usr/share/doc.
  orvellan_gzip(${PROJECT_SOURCE_DIR}/docs/python.md ${package_docs}/python.md.gz)
  list(APPEND package_doc_files ${package_docs}/python.md.gz)
endif()
add_custom_target(package_docs ALL DEPENDS ${package_doc_files})

foreach(component IN LISTS components)
  install(TARGETS ${component} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  # Stripping drops the compilers' .comment notes as well, as Debian's own
  # strip step does; plain strip keeps them.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${component}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT ${component})
  install(FILES ${package_docs}/${component}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT ${component})
  install(FILES ${package_docs}/copyright ${package_docs}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${component} COMPONENT ${component})
  # What lintian reports and is not a fault, each with its reason.
  if(EXISTS ${PROJECT_SOURCE_DIR}/cmake/debian/${component}.lintian-overrides)
    install(FILES cmake/debian/${component}.lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${component}
            COMPONENT ${component})
  endif()
endforeach()

if(ORVELLAN_VIEWER)
  install(FILES data/${ORVELLAN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          COMPONENT orvellan)
  install(FILES data/${ORVELLAN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
          COMPONENT orvellan)
  install(FILES data/${ORVELLAN_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME ${ORVELLAN_APP_ID}.xml COMPONENT orvellan)
  install(FILES resources/orvellan.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${ORVELLAN_APP_ID}.svg COMPONENT orvellan)
endif()

if(ORVELLAN_PYTHON)
  # Debian's place for modules of every Python 3 version, whose extensions
  # carry the version in their names.
  set(python_dir lib/python3/dist-packages/orvellan)
  # A shared object in Debian is not executable; with no RPATH, as the core
  # is linked in.
  install(TARGETS orvellan_python LIBRARY DESTINATION ${python_dir} COMPONENT python
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${python_dir}/$<TARGET_FILE_NAME:orvellan_python>\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT python)
  get_directory_property(python_files DIRECTORY src/python DEFINITION ORVELLAN_PYTHON_FILES)
  list(TRANSFORM python_files PREPEND ${PROJECT_SOURCE_DIR}/src/python/orvellan/)
  install(FILES ${python_files} DESTINATION ${python_dir} COMPONENT python)
  install(FILES ${package_docs}/copyright ${package_docs}/changelog.gz ${package_docs}/python.md.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/python3-orvellan COMPONENT python)
  if(EXISTS ${PROJECT_SOURCE_DIR}/cmake/debian/python3-orvellan.lintian-overrides)
    install(FILES cmake/debian/python3-orvellan.lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME python3-orvellan
            COMPONENT python)
  endif()
  # Byte-compiled on install and the bytecode removed before removal, as
  # Debian does for its own Python packages: otherwise a first import by root
  # leaves files behind that no package owns.
  foreach(script postinst prerm)
    configure_file(cmake/debian/python3-orvellan.${script}
                   ${PROJECT_BINARY_DIR}/package-scripts/python3-orvellan/${script} COPYONLY)
    list(APPEND CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
         ${PROJECT_BINARY_DIR}/package-scripts/python3-orvellan/${script})
  endforeach()
  list(APPEND components python)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvellan)
set(CPACK_PACKAGE_VENDOR "The Orvellan developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${components})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE orvellan)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVELLAN_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# The maintainer scripts executable, the other control files not.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# First line the synopsis, the rest wrapped under 80 columns; an empty line
# becomes a paragraph break.
set(CPACK_DEBIAN_VLXREPORT_PACKAGE_NAME vlxreport)
set(CPACK_DEBIAN_VLXREPORT_DESCRIPTION "report of XPS quantification exchange files for scripts
vlxreport reads exchange files (.vlx) of reduced X-ray photoelectron
spectroscopy (XPS) quantification data and prints, for each, the fixed-pitch
report that the Orvellan viewer shows, or the data as JSON Lines. Format
errors go to standard error, and the exit status tells whether every file
was read cleanly, for scripts and batch checks.

It needs the C and C++ runtime libraries only, not Qt.")

set(CPACK_DEBIAN_ORVELLAN_PACKAGE_NAME orvellan)
set(CPACK_DEBIAN_ORVELLAN_DESCRIPTION "viewer of XPS quantification exchange files
Orvellan shows the reduced X-ray photoelectron spectroscopy (XPS)
quantification data of an exchange file (.vlx) as a fixed-pitch report: the
title, the quantification parameters, the element table and the intensity,
energy and FWHM tables of every experiment. It counts the elements and
experiments and lists every format error it finds.

The command-line tool vlxreport prints the same report for scripts.")
# The icon is drawn by Qt's SVG icon plugin, which no binary links.
set(CPACK_DEBIAN_ORVELLAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_ORVELLAN_PACKAGE_RECOMMENDS "fonts-liberation")

if(ORVELLAN_PYTHON)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-orvellan)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Python module for XPS quantification exchange files
The Python 3 module orvellan reads exchange files (.vlx) of reduced X-ray
photoelectron spectroscopy (XPS) quantification data with the same core as
the Orvellan viewer and vlxreport, and gives their tables as pandas
DataFrames: the elements, experiments, intensities, energies and FWHM, tidy
rows of many files read on threads, the composition and the overlayer
thickness. Format errors are listed, not raised.

The submodule orvellan.dask reads many files as a Dask DataFrame.")
  # The extension is built for one Python version: Debian's interpreter of
  # that version and the modules the package imports (NumPy by pybind11's
  # arrays); Dask only when orvellan.dask is used.
  math(EXPR python_next_minor "${Python_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}~), python3 (<< ${Python_VERSION_MAJOR}.${python_next_minor}), python3-numpy, python3-pandas")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-dask, python3-distributed")
endif()

include(CPack)
cpack_add_component(vlxreport)
if(ORVELLAN_VIEWER)
  cpack_add_component(orvellan DEPENDS vlxreport)
endif()
if(ORVELLAN_PYTHON)
  cpack_add_component(python)
endif()
